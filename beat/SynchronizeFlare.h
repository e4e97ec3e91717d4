#pragma once
// Flashes the lens flare on its own object to brightness `max` on a beat.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeFlare : public MaxMinEffect {
  QUIB_COMPONENT(SynchronizeFlare)

 public:
  SynchronizeFlare() : MaxMinEffect(10.0f, 0.0f) {}

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "FlareBrightness"; }
};

}  // namespace quib
