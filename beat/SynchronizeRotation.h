#pragma once
// Spins its own object about z at `defaultPos` degrees a second: up to `max`
// on a beat, easing to `min` between beats (with min 0 it comes to rest).

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeRotation : public FloatBeatEffect {
  QUIB_COMPONENT(SynchronizeRotation)

 public:
  float max = 0;
  float min = 0;
  float defaultPos = 0;
  bool isInvertRotate = false;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  float* Driven() override { return &defaultPos; }
  float BeatValue() const override { return max; }
  float RestValue() const override { return min; }
  const char* RoutineName() const override { return "RotationSpeed"; }
  void BeforeBeatTest() override;
};

}  // namespace quib
