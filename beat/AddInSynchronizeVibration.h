#pragma once
// The placeholder that adds a shake effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeVibration.h"

namespace quib {

class AddInSynchronizeVibration : public EffectPlaceholder<SynchronizeVibration, &SynchronizablePlugins::_SynchronizeVibration> {
  QUIB_COMPONENT(AddInSynchronizeVibration)

 public:
  float Beat = 0;
  float beatVibration = 10;
  float restVibration = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beat", Beat);
    engine::Field(v, "beatVibration", beatVibration);
    engine::Field(v, "restVibration", restVibration);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeVibration& effect) override {
    effect.bias = Beat;
    effect.max = beatVibration;
    effect.min = restVibration;
  }
};

}  // namespace quib
