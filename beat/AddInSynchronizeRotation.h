#pragma once
// The placeholder that adds a spin effect; its spin speed starts at 0, so it turns only from its first beat to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeRotation.h"

namespace quib {

class AddInSynchronizeRotation : public EffectPlaceholder<SynchronizeRotation, &SynchronizablePlugins::_SynchronizeRotation> {
  QUIB_COMPONENT(AddInSynchronizeRotation)

 public:
  float Beats = 0;
  float beatSpeed = 0;
  float restSpeed = 0;
  // Read by nothing; kept so stored templates load.
  float speed = 0;
  bool ClockWise = false;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "beatSpeed", beatSpeed);
    engine::Field(v, "restSpeed", restSpeed);
    engine::Field(v, "speed", speed);
    engine::Field(v, "ClockWise", ClockWise);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeRotation& effect) override {
    effect.bias = Beats;
    effect.max = beatSpeed;
    effect.min = restSpeed;
    effect.isInvertRotate = ClockWise;
  }
};

}  // namespace quib
