#pragma once
// A rectangular mask: everything drawn below its object (images, text,
// particles, lines) is clipped to the object's rectangle, and taps outside
// it reach nothing below it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Clipping.h"

namespace engine {

class RectMask2D : public Component, public SubtreeClip {
  QUIB_COMPONENT(RectMask2D)

 public:
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Clip); }
  const RectTransform* ClipRect() const override { return enabled() ? gameObject().rectTransform() : nullptr; }
};

}  // namespace engine
