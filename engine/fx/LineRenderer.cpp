/*
 * Holds a list of points and draws them as one connected line, flattened to x and y, with its
 * width and end colours passed to the painter.
 */
#include "engine/fx/LineRenderer.h"

#include <string>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Shared bounds check, run before each indexed read or write; valid indices are 0 to size - 1, so
// an empty line rejects every index.
void Check(int index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) >= size)
    throw IndexOutOfRangeError("LineRenderer position " + std::to_string(index) + " out of bounds (" +
                               std::to_string(size) + " points)");
}
}  // namespace

// A negative count is treated as 0. Growing keeps the existing points, and shrinking drops them
// from the end.
void LineRenderer::set_positionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
  Check(index, positions.size());
  positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  Check(index, positions.size());
  return positions[static_cast<size_t>(index)];
}

void LineRenderer::Draw(DrawContext& ctx) {
  // A line needs two points to have any length.
  if (positions.size() < 2) return;
  std::vector<Vec2> points;
  points.reserve(positions.size());
  for (const Vec3& p : positions) points.push_back({p.x, p.y});
  LineStyle style;
  // World-space points skip the object's own matrix, so moving the object does not move them.
  style.transform = useWorldSpace ? ctx.worldToTarget : ctx.worldToTarget * transform().WorldMatrix();
  style.width = width;
  style.startColor = startColor;
  style.endColor = endColor;
  // The fade is applied to the style's copies, so the component's colours are not dimmed further
  // with each frame.
  style.startColor.a *= ctx.alpha;
  style.endColor.a *= ctx.alpha;
  style.blend = additive ? BlendMode::Additive : BlendMode::Normal;
  ctx.painter.DrawLine(points, style);
}

}  // namespace engine
