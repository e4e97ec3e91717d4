#pragma once
// Speeds the particle system on its own object up to simulation speed `max` on a beat.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeParticle : public MaxMinEffect {
  QUIB_COMPONENT(SynchronizeParticle)

 public:
  SynchronizeParticle() : MaxMinEffect(0.0f, 0.0f) {}

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "ParticleSimmulation"; }
};

}  // namespace quib
