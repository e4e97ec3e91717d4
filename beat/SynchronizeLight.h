#pragma once
// Drives the intensity of the light on its own object: `max` on a beat, `min` at rest.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeLight : public MaxMinEffect {
  QUIB_COMPONENT(SynchronizeLight)

 public:
  SynchronizeLight() : MaxMinEffect(0.0f, 0.0f) {}

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "LightIntensity"; }
};

}  // namespace quib
