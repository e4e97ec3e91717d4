#pragma once
// Flashes the lens flare on its own object to brightness `max` on a beat.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeFlare : public MaxMinEffect<10.0f, 0.0f> {
  QUIB_COMPONENT(SynchronizeFlare)

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "FlareBrightness"; }
};

}  // namespace quib
