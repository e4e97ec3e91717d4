#include "engine/ui/Clipping.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

std::optional<Rect> SubtreeClipPixels(const GameObject& o, const Affine& worldToTarget) {
  std::optional<Rect> out;
  for (auto& c : o.components()) {
    auto* clip = dynamic_cast<const SubtreeClip*>(c.get());
    const RectTransform* rt = clip ? clip->ClipRect() : nullptr;
    if (!rt) continue;
    const Rect r = rt->rect();
    const Affine m = worldToTarget * rt->WorldMatrix();
    const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.Right(), r.y}), m.Apply({r.Right(), r.Bottom()}),
                             m.Apply({r.x, r.Bottom()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& p : corners) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Rect px{x0, y0, x1 - x0, y1 - y0};
    if (out) {
      const float l = std::max(out->x, px.x), t = std::max(out->y, px.y);
      const float rr = std::min(out->Right(), px.Right()), b = std::min(out->Bottom(), px.Bottom());
      px = {l, t, std::max(0.0f, rr - l), std::max(0.0f, b - t)};
    }
    out = px;
  }
  return out;
}

bool RectContains(const RectTransform& rt, const Affine& worldToTarget, Vec2 pixel) {
  const Affine m = worldToTarget * rt.WorldMatrix();
  if (!m.Invertible()) return false;
  const Vec2 p = m.Inverse().Apply(pixel);
  const Rect r = rt.rect();
  return p.x >= r.x && p.x <= r.Right() && p.y >= r.y && p.y <= r.Bottom();
}

}  // namespace engine
