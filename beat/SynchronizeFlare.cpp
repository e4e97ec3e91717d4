/*
 * Hands out the flare's brightness field itself, or null without a flare.
 */
#include "beat/SynchronizeFlare.h"

#include "engine/fx/LensFlare.h"

namespace quib {

float* SynchronizeFlare::Driven() {
  auto* flare = GetComponent<engine::LensFlare>();
  return flare ? &flare->brightness : nullptr;
}

}  // namespace quib
