#pragma once
// The placeholder that adds a light intensity effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeLight.h"

namespace quib {

class AddInSynchronizeLight : public EffectPlaceholder<SynchronizeLight, &SynchronizablePlugins::_SynchronizeLight> {
  QUIB_COMPONENT(AddInSynchronizeLight)

 public:
  float Beats = 0;
  float beatIntensity = 0;
  float restIntensity = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "beatIntensity", beatIntensity);
    engine::Field(v, "restIntensity", restIntensity);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeLight& effect) override {
    effect.bias = Beats;
    effect.max = beatIntensity;
    effect.min = restIntensity;
  }
};

}  // namespace quib
