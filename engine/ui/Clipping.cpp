/*
 * Maps rectangles to target pixels for clipping and tests pixels against them. Clips are
 * axis-aligned boxes intersected with each other, while RectContains works in the rectangle's own
 * space and so stays exact for a turned one.
 */
#include "engine/ui/Clipping.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Rect RectPixels(const RectTransform& rt, const Affine& worldToTarget) {
  const Rect r = rt.rect();
  const Affine m = worldToTarget * rt.WorldMatrix();
  const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.Right(), r.y}), m.Apply({r.Right(), r.Bottom()}),
                           m.Apply({r.x, r.Bottom()})};
  // All four corners count, since a rotation or y flip can make any of them the extreme one.
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Overlap(const Rect& a, const Rect& b) {
  const float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  const float r = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
  // Clamped because rectangles apart give a negative extent: spans 0..10 and 20..30 yield 10 - 20.
  return {l, t, std::max(0.0f, r - l), std::max(0.0f, bottom - t)};
}

std::optional<Rect> SubtreeClipPixels(const GameObject& o, const Affine& worldToTarget) {
  std::optional<Rect> out;
  for (auto& c : o.components()) {
    auto* clip = dynamic_cast<const SubtreeClip*>(c.get());
    const RectTransform* rt = clip ? clip->ClipRect() : nullptr;
    if (!rt) continue;
    const Rect px = RectPixels(*rt, worldToTarget);
    // An empty overlap is still a value and clips everything; only nullopt means no clipping.
    out = out ? Overlap(*out, px) : px;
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
