#include "beat/SynchronizePosition.h"

#include "engine/core/Transform.h"

namespace quib {

float* SynchronizePosition::Driven() {
  // Only the local y moves; x and z stay where they are.
  return &transform().localPosition.y;
}

}  // namespace quib
