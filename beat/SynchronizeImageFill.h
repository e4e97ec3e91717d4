#pragma once
// Fills the image on its own object to `max` on a beat and lets it drain to `min`.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeImageFill : public MaxMinEffect {
  QUIB_COMPONENT(SynchronizeImageFill)

 public:
  SynchronizeImageFill() : MaxMinEffect(1.0f, 0.1f) {}

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "ImageFill"; }
};

}  // namespace quib
