/*
 * Lends the base the UI effect's factor to write, null without the effect.
 */
#include "beat/SynchronizeUiEffectToneMode.h"

#include "engine/ui/UIEffect.h"

namespace quib {

float* SynchronizeUiEffectToneMode::Driven() {
  auto* tone = GetComponent<engine::UIEffect>();
  return tone ? &tone->effectFactor : nullptr;
}

}  // namespace quib
