#pragma once
// The placeholder that adds a scale pulse effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeScale.h"

namespace quib {

class AddInSynchronizeScale : public EffectPlaceholder<SynchronizeScale, &SynchronizablePlugins::_SynchronizeScale> {
  QUIB_COMPONENT(AddInSynchronizeScale)

 public:
  float Beats = 0;
  engine::Vec3 beatScale{1.01f, 1.01f, 1.01f};
  engine::Vec3 restScale{1, 1, 1};
  Axis _ScaleOnAxis = Axis::XYZ;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "beatScale", beatScale);
    engine::Field(v, "restScale", restScale);
    engine::Field(v, "_ScaleOnAxis", _ScaleOnAxis);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeScale& effect) override {
    effect.bias = Beats;
    effect.max = beatScale;
    effect.min = restScale;
    effect.axiss = _ScaleOnAxis;
  }
};

}  // namespace quib
