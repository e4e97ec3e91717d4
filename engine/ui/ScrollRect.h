#pragma once
// A scroll view: a content rectangle larger than its viewport, moved so that
// a normalised position of 0 shows its left (bottom) edge and 1 its right
// (top) edge. What lies outside the viewport is clipped, for drawing and taps.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Clipping.h"

namespace engine {

class ScrollRect : public Component, public SubtreeClip {
  QUIB_COMPONENT(ScrollRect)

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // absent: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;

  void Fields(FieldVisitor& v) override {
    Field(v, "content", content);
    Field(v, "viewport", viewport);
    Field(v, "horizontal", horizontal);
    Field(v, "vertical", vertical);
  }
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Clip); }
  const RectTransform* ClipRect() const override { return enabled() ? View() : nullptr; }

  float horizontalNormalizedPosition() const { return Normalized(0); }
  float verticalNormalizedPosition() const { return Normalized(1); }
  void set_horizontalNormalizedPosition(float n) { SetNormalized(0, n); }
  void set_verticalNormalizedPosition(float n) { SetNormalized(1, n); }

  // A finger moved by `pixels` on a target this view is drawn to with
  // `worldToTarget`: the content follows on the scrolling axes and stops at
  // its ends.
  void Drag(Vec2 pixels, const Affine2D& worldToTarget);

 private:
  RectTransform* View() const;
  // Content's low edge and both lengths on an axis, in the viewport's space.
  bool Measure(int axis, float& contentLow, float& viewLow, float& hidden) const;
  float Normalized(int axis) const;
  void SetNormalized(int axis, float n);
};

}  // namespace engine
