/*
 * Sizes a screen canvas's rectangle and builds the matrix that takes canvas contents to a render
 * target. DriveRect puts the pivot in the middle, and CanvasToTarget relies on that when it moves
 * the canvas origin to the target's centre.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"

namespace engine {

void Canvas::Fields(FieldVisitor& v) {
  Field(v, "renderMode", renderMode);
  Field(v, "worldCamera", worldCamera);
  Field(v, "sortingOrder", sortingOrder);
  Field(v, "overrideSorting", overrideSorting);
  Field(v, "planeDistance", planeDistance);
}

bool Canvas::DrawsAsOverlay() const {
  return renderMode == RenderMode::ScreenSpaceOverlay ||
         (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera.Get());
}

void Canvas::DriveRect(Vec2 rootSize) {
  auto* rt = gameObject().rectTransform();
  if (!rt || renderMode == RenderMode::WorldSpace) return;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = rootSize;
}

Affine2D Canvas::CanvasToTarget(int width, int height) const {
  Vec2 size = RectTransform::RootSize();
  if (auto* rt = gameObject().rectTransform()) {
    Rect r = rt->rect();
    size = {r.width, r.height};
  }
  const double sx = size.x > 0 ? width / double(size.x) : 1, sy = size.y > 0 ? height / double(size.y) : 1;
  Affine2D world = transform().WorldMatrix();
  if (!world.Invertible()) world = {};
  // Applied right to left: world to canvas space, scale with y flipped, shift to the centre. A 720
  // x 1280 canvas on 1080 x 1920 scales by 1.5, so (360, 640) lands on pixel (1080, 0).
  return Affine2D::Translate(width / 2.0, height / 2.0) * Affine2D::Scale(sx, -sy) * world.Inverse();
}

}  // namespace engine
