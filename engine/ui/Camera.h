#pragma once
// An orthographic view of the world (y up; `orthographicSize` is half the
// view's height in world units) drawn into its target render texture, or
// the screen when it has none. It draws the objects whose layer is in its
// culling mask, in hierarchy order, after clearing as its clear flags say.
// Cameras with a target draw before those without; among them, lower depth
// first. Components on the camera's object that are CameraFilters see the
// finished picture and write the target (a full-screen pass).

#include <string>

#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/render/Painter.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
template <>
struct EnumTraits<CameraClearFlags> {
  static EnumNames Names() {
    static const char* const n[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
    return {n, 4, 1};
  }
};

class Camera : public Component {
  QUIB_COMPONENT(Camera)

 public:
  // Skybox clears to the background colour too: there is no sky to draw.
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 1};
  bool orthographic = true;  // perspective cameras are drawn orthographically too
  float orthographicSize = 5;
  float depth = 0;
  int32_t cullingMask = -1;
  AssetPtr<RenderTexture> targetTexture;

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Camera); }

  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1) != 0; }
  // World space to the pixels of a `width` x `height` target.
  Affine2D WorldToTarget(int width, int height) const;
  int pixelWidth() const;
  int pixelHeight() const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
};

// Implemented by components that filter their camera's picture.
class CameraFilter {
 public:
  virtual ~CameraFilter() = default;
  // `source` is what the camera drew; write the result through `destination`.
  virtual void OnRenderImage(const Image& source, Painter& destination) = 0;
};

}  // namespace engine
