/*
 * Turns a screen size into one scale factor, either the constant one or one derived from the
 * ratios of screen to reference size.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::Fields(FieldVisitor& v) {
  Field(v, "uiScaleMode", uiScaleMode);
  Field(v, "referenceResolution", referenceResolution);
  Field(v, "screenMatchMode", screenMatchMode);
  Field(v, "matchWidthOrHeight", matchWidthOrHeight);
  Field(v, "scaleFactor", scaleFactor);
}

float CanvasScaler::ScaleFor(float w, float h) const {
  // A reference side of zero or less also takes the constant path, which keeps the divisions below
  // defined.
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return scaleFactor > 0 ? scaleFactor : 1;
  const float sw = w / referenceResolution.x, sh = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sw, sh);
    case ScreenMatchMode::Shrink: return std::max(sw, sh);
    default: {
      // Blended in log space so that halving one side and doubling the other cancel out.
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // With sw = 1, sh = 4 and m = 0.5 this gives 2, where a plain average would give 2.5.
      return std::exp2(std::log2(sw) * (1 - m) + std::log2(sh) * m);
    }
  }
}

}  // namespace engine
