/*
 * Keeps a number inside a range and shows it by moving the anchors of a fill and a handle
 * rectangle. Pointer positions and normalized values are turned into plain values and end in
 * set_value, which clamps, stores, lays out and then notifies. Fields hands the stored value over
 * directly, bypassing that path, so visiting it neither clamps nor runs handlers.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Slider::Fields(FieldVisitor& v) {
  Field(v, "interactable", interactable);
  Field(v, "direction", direction);
  Field(v, "minValue", minValue);
  Field(v, "maxValue", maxValue);
  Field(v, "wholeNumbers", wholeNumbers);
  Field(v, "value", value_);
  Field(v, "onValueChanged", onValueChanged);
  Field(v, "fillRect", fillRect);
  Field(v, "handleRect", handleRect);
}

void Slider::Methods(MethodTable& t) { t.MethodFloat("set_value", [this](float v) { set_value(v); }); }

// The limits are sorted first because std::clamp needs its low bound not above its high one, and
// minValue may be the larger.
float Slider::Clamped(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::set_value(float v) {
  v = Clamped(v);
  // The comparison uses the clamped value, so dragging on past an end of the track does not notify
  // again.
  if (v == value_) return;
  value_ = v;
  // Anchors are updated before the handlers run, so a handler already finds the rectangles in
  // their new place.
  ApplyLayout();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  ApplyLayout();
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero below. Swapped limits work: from 10 to 0, a value of 7.5
  // gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float n) { set_value(minValue + (maxValue - minValue) * n); }

bool Slider::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

void Slider::PointAt(Vec2 pixel, const Affine2D& worldToTarget) {
  if (!IsInteractable()) return;
  RectTransform* track = gameObject().rectTransform();
  RectTransform* moved = handleRect.Get() ? handleRect.Get() : fillRect.Get();
  // Anchors are fractions of the parent's rectangle, so the pointer is measured against that
  // parent and not against the moving part.
  if (moved && moved->parent())
    if (auto* p = dynamic_cast<RectTransform*>(moved->parent())) track = p;
  if (!track) return;
  const Affine2D m = worldToTarget * track->WorldMatrix();
  // A track scaled to zero has no way back from pixels to local units, so the value stays.
  if (!m.Invertible()) return;
  const Vec2 local = m.Inverse().Apply(pixel);
  const Rect r = track->rect();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float length = horizontal ? r.width : r.height;
  if (length <= 0) return;
  // On a track with x -100 and width 200, local x 50 gives 0.75, which RightToLeft turns into
  // 0.25.
  float n = std::clamp(horizontal ? (local.x - r.x) / length : (local.y - r.y) / length, 0.0f, 1.0f);
  set_normalizedValue(reversed ? 1 - n : n);
}

void Slider::ApplyLayout() {
  const float n = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  auto set = [](Vec2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; };
  // The fill grows from the starting edge and spans the whole other axis. At n = 0.25 it covers 0
  // to 0.25, or 0.75 to 1 when reversed.
  if (auto* f = fillRect.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    if (reversed) set(lo, axis, 1 - n);
    else set(hi, axis, n);
    f->anchorMin = lo;
    f->anchorMax = hi;
  }
  if (auto* h = handleRect.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Both anchors get the same position along the axis, so the handle moves without being
    // stretched by the value.
    const float at = reversed ? 1 - n : n;
    set(lo, axis, at);
    set(hi, axis, at);
    h->anchorMin = lo;
    h->anchorMax = hi;
  }
}

}  // namespace engine
