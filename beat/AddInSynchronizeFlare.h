#pragma once
// The placeholder that adds a lens-flare brightness effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeFlare.h"

namespace quib {

class AddInSynchronizeFlare : public EffectPlaceholder<SynchronizeFlare, &SynchronizablePlugins::_SynchronizeFlare> {
  QUIB_COMPONENT(AddInSynchronizeFlare)

 public:
  float Beats = 0;
  float beatBrightness = 10;
  float restBrightness = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "beatBrightness", beatBrightness);
    engine::Field(v, "restBrightness", restBrightness);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeFlare& effect) override {
    effect.bias = Beats;
    effect.max = beatBrightness;
    effect.min = restBrightness;
  }
};

}  // namespace quib
