#pragma once
// The placeholder that adds a height effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizePosition.h"

namespace quib {

class AddInSynchronizePosition : public EffectPlaceholder<SynchronizePosition, &SynchronizablePlugins::_SynchronizePosition> {
  QUIB_COMPONENT(AddInSynchronizePosition)

 public:
  float Beats = 0;
  float beatPos = 0;
  float restPos = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "beatPos", beatPos);
    engine::Field(v, "restPos", restPos);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizePosition& effect) override {
    effect.bias = Beats;
    effect.max = beatPos;
    effect.min = restPos;
  }
};

}  // namespace quib
