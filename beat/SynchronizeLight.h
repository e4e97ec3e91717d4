#pragma once
// Drives the intensity of the light on its own object: `max` on a beat, `min` at rest.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeLight : public MaxMinEffect<0.0f, 0.0f> {
  QUIB_COMPONENT(SynchronizeLight)

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "LightIntensity"; }
};

}  // namespace quib
