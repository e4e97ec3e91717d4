/*
 * Exposes the image's fill amount for direct writing, or null without an image.
 */
#include "beat/SynchronizeImageFill.h"

#include "engine/ui/UiImage.h"

namespace quib {

float* SynchronizeImageFill::Driven() {
  auto* image = GetComponent<engine::UiImage>();
  return image ? &image->fillAmount : nullptr;
}

}  // namespace quib
