/*
 * Scrolls by moving the content's anchored position. Nothing stores the scroll position: Measure
 * derives it from the current transforms each time, and reading, setting and dragging all go
 * through it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

RectTransform* ScrollRect::View() const {
  if (auto* v = viewport.Get()) return v;
  return gameObject().rectTransform();
}

bool ScrollRect::Measure(int axis, float& contentLow, float& viewLow, float& hidden) const {
  auto* c = content.Get();
  auto* v = View();
  if (!c || !v) return false;
  const Rect cr = c->rect(), vr = v->rect();
  // The content's rectangle corner mapped into the viewport's space.
  Affine2D toView = c->WorldMatrix();
  Affine2D viewWorld = v->WorldMatrix();
  // A viewport scaled to nothing has no inverse, so callers get no measurement.
  if (!viewWorld.Invertible()) return false;
  toView = viewWorld.Inverse() * toView;
  const Vec2 corner = toView.Apply({cr.x, cr.y});
  contentLow = axis == 0 ? corner.x : corner.y;
  viewLow = axis == 0 ? vr.x : vr.y;
  hidden = axis == 0 ? cr.width - vr.width : cr.height - vr.height;
  return true;
}

float ScrollRect::Normalized(int axis) const {
  float contentLow, viewLow, hidden;
  if (!Measure(axis, contentLow, viewLow, hidden)) return 0;
  // With nothing hidden there is no range to divide by, so only the two ends are reported.
  if (hidden <= 0) return viewLow > contentLow ? 1.0f : 0.0f;
  return (viewLow - contentLow) / hidden;
}

void ScrollRect::SetNormalized(int axis, float n) {
  float contentLow, viewLow, hidden;
  if (!Measure(axis, contentLow, viewLow, hidden) || hidden <= 0) return;
  // Content of 300 in a view of 100 hides 200; with the view's low edge at 0, n = 0.25 wants the
  // content's low edge at -50.
  const float wanted = viewLow - hidden * n;
  auto* c = content.Get();
  (axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y) += wanted - contentLow;
}

void ScrollRect::Drag(Vec2 pixels, const Affine2D& worldToTarget) {
  auto* c = content.Get();
  if (!c || !isActiveAndEnabled()) return;
  const Affine2D parentWorld = c->parent() ? c->parent()->WorldMatrix() : Affine2D{};
  const Affine2D m = worldToTarget * parentWorld;
  if (!m.Invertible()) return;
  const Affine2D inverse = m.Inverse();
  // Subtracting the mapped origin removes the translation, leaving the finger's movement in the
  // units of the content's parent.
  const Vec2 delta = inverse.Apply(pixels) - inverse.Apply({0, 0});
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    (axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y) += axis == 0 ? delta.x : delta.y;
    float contentLow, viewLow, hidden;
    // Measured after the move, so the overshoot shows as n outside 0..1 and is pulled back to the
    // nearer end.
    if (!Measure(axis, contentLow, viewLow, hidden)) continue;
    // Content shorter than the view stays where it was laid out.
    const float n = hidden > 0 ? (viewLow - contentLow) / hidden : 0;
    if (hidden <= 0) (axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y) -= axis == 0 ? delta.x : delta.y;
    else if (n < 0 || n > 1) SetNormalized(axis, std::clamp(n, 0.0f, 1.0f));
  }
}

}  // namespace engine
