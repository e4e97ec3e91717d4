#pragma once
// Components that clip their object's subtree, in drawing and for taps: a
// rectangular mask, a scroll view's viewport. The render walk and the
// pointer raycast both ask each object for them, so what a user cannot see
// cannot be tapped either.

#include <optional>

#include "engine/core/Transform.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class SubtreeClip {
 public:
  virtual ~SubtreeClip() = default;
  // The rectangle the subtree is clipped to; null when nothing is clipped now.
  virtual const RectTransform* ClipRect() const = 0;
};

// The clipping rectangles of the object's enabled clip components, as one
// rectangle of target pixels (their bounding box when turned); none when the
// object clips nothing.
std::optional<Rect> SubtreeClipPixels(const GameObject& o, const Affine& worldToTarget);

// The bounding box of a rectangle drawn with `worldToTarget`, in target pixels.
Rect RectPixels(const RectTransform& rt, const Affine& worldToTarget);
// The overlap of two rectangles (empty when they do not meet).
Rect Overlap(const Rect& a, const Rect& b);

// Whether `pixel` lies inside the rectangle of `rt` drawn with `worldToTarget`.
bool RectContains(const RectTransform& rt, const Affine& worldToTarget, Vec2 pixel);

}  // namespace engine
