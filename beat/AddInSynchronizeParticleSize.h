#pragma once
// The placeholder that adds a particle size effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeParticleSize.h"

namespace quib {

class AddInSynchronizeParticleSize : public EffectPlaceholder<SynchronizeParticleSize, &SynchronizablePlugins::_SynchronizeParticleSize> {
  QUIB_COMPONENT(AddInSynchronizeParticleSize)

 public:
  float Beats = 0;
  Axis _SelectAxis = Axis::XYZ;
  float beatSize = 0;
  float minValue = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "_SelectAxis", _SelectAxis);
    engine::Field(v, "beatSize", beatSize);
    engine::Field(v, "minValue", minValue);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeParticleSize& effect) override {
    effect.bias = Beats;
    effect.axis = _SelectAxis;
    effect.max = beatSize;
    effect.min = minValue;
  }
};

}  // namespace quib
