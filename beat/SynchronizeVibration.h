#pragma once
// Shakes its own object around its home position in x and y by up to
// `scaleQty` units: `max` on a beat, easing to `min` between beats.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeVibration : public FloatBeatEffect {
  QUIB_COMPONENT(SynchronizeVibration)

 public:
  float scaleQty = 0;
  engine::Vec3 currPos;
  float max = 10;
  float min = 0;

  void Fields(engine::FieldVisitor& v) override;
  void OnStart() override;

 protected:
  float* Driven() override { return &scaleQty; }
  float BeatValue() const override { return max; }
  float RestValue() const override { return min; }
  const char* RoutineName() const override { return "ObjectVibration"; }
  void BeforeBeatTest() override;
};

}  // namespace quib
