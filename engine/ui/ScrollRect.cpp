#include "engine/ui/ScrollRect.h"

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
  if (hidden <= 0) return viewLow > contentLow ? 1.0f : 0.0f;
  return (viewLow - contentLow) / hidden;
}

void ScrollRect::SetNormalized(int axis, float n) {
  float contentLow, viewLow, hidden;
  if (!Measure(axis, contentLow, viewLow, hidden) || hidden <= 0) return;
  const float wanted = viewLow - hidden * n;
  auto* c = content.Get();
  (axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y) += wanted - contentLow;
}

}  // namespace engine
