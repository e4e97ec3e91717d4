#pragma once
// Drives the minimum drawn size of the particles on its own object through
// `current`: `max` on a beat, easing to `min` between beats. The renderer
// gets `current` before the beat test, so it shows the previous frame's value.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeParticleSpwamedSize : public FloatBeatEffect {
  QUIB_COMPONENT(SynchronizeParticleSpwamedSize)

 public:
  float max = 0;
  float min = 0;
  float current = 0;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  float* Driven() override;
  float BeatValue() const override { return max; }
  float RestValue() const override { return min; }
  const char* RoutineName() const override { return "SpwamSize"; }
  void BeforeBeatTest() override;
};

}  // namespace quib
