#pragma once
// A component that puts pixels on a camera's target. Cameras walk their
// layers in hierarchy order and call Draw on every active, enabled Drawable;
// the context carries the mapping from the object's world space to target
// pixels, so a Drawable only combines it with its own transform.

#include "engine/core/Component.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class Camera;

struct DrawContext {
  Renderer2D& renderer;
  Painter& painter;
  Affine worldToTarget;  // world (root) space of the drawn tree → target pixels
  float alpha = 1;       // canvas-group alpha accumulated down the tree
  const Camera* camera = nullptr;
};

class Drawable : public Component {
 public:
  virtual void Draw(DrawContext& ctx) = 0;
  // Outside canvases, objects draw in ascending order of their first
  // drawable's order, ties in hierarchy order.
  virtual int32_t SortingOrder() const { return 0; }
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Draw); }
};

}  // namespace engine
