#pragma once
// The root of a UI tree and how it reaches pixels: drawn last over the
// screen (overlay), by one camera into that camera's target (screen space
// camera), or as an object in the world seen by any camera (world space).
// Overlay and camera canvases size their rectangle to the root size the
// canvas scaler chose, so the tree below lays out in reference units.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
template <>
struct EnumTraits<RenderMode> {
  static EnumNames Names() {
    static const char* const n[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
    return {n, 3};
  }
};

class Canvas : public Component {
  QUIB_COMPONENT(Canvas)

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // the camera of a screen-space camera canvas
  // Canvases, and sprites beside camera canvases, draw in ascending order;
  // ties in hierarchy order.
  int32_t sortingOrder = 0;
  // A canvas inside another one draws in its place unless this is set: then
  // it sorts itself by its own sortingOrder among the pass's canvases, and
  // the masks above it no longer clip it.
  bool overrideSorting = false;
  float planeDistance = 100;  // kept for content; an orthographic view ignores it

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Canvas); }

  // Overlay, or a camera canvas with no camera (drawn as an overlay too).
  bool DrawsAsOverlay() const;
  // Sets the rectangle of an overlay or camera canvas to `rootSize`, centred.
  void DriveRect(Vec2 rootSize);
  // Canvas units to the pixels of a target `width` x `height`: the canvas
  // rectangle fills the target, y up.
  Affine2D CanvasToTarget(int width, int height) const;
};

}  // namespace engine
