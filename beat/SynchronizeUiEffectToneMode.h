#pragma once
// Drives the factor of the UI tone effect on its own object: `max` on a beat, `min` at rest.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizeUiEffectToneMode : public MaxMinEffect {
  QUIB_COMPONENT(SynchronizeUiEffectToneMode)

 public:
  SynchronizeUiEffectToneMode() : MaxMinEffect(1.0f, 0.1f) {}

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "UIEffectToneLevel"; }
};

}  // namespace quib
