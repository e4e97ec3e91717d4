#pragma once
// Lifts its own object's local y to `max` on a beat and lets it sink back to `min`.

#include "beat/FloatBeatEffect.h"

namespace quib {

class SynchronizePosition : public MaxMinEffect {
  QUIB_COMPONENT(SynchronizePosition)

 public:
  SynchronizePosition() : MaxMinEffect(0.0f, 0.0f) {}

 protected:
  float* Driven() override;
  const char* RoutineName() const override { return "MoveToPosition"; }
};

}  // namespace quib
