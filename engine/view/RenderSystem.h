#pragma once
// Draws every frame: lays out the UI, runs every camera into its target
// (cameras with a target first, then by depth) and the overlay canvases over
// the screen last, then ends the renderer's frame. The screen picture stays
// readable until the next frame is drawn, for the recorder; a hook sees each
// camera's target right after that camera drew. One per engine, on the
// engine's Render phase. A frame nobody looks at (SetScreenShown(false))
// leaves the overlay canvases out, and the cameras that draw on the screen
// after the last one a hook takes: every render texture and recording stays
// as it was, the screen itself is whole only after a shown frame.

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class Camera;
class Canvas;

class RenderSystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  static RenderSystem* Current();

  Renderer2D& renderer() { return renderer_; }
  // The last drawn screen (Screen::width() x Screen::height()); with its
  // overlays only after a shown frame.
  const Image& Screen() const { return screen_; }
  // Whether the frames to come are looked at (default true).
  void SetScreenShown(bool shown) { screenShown_ = shown; }

  // One frame's drawing; the Render phase calls it.
  void Render();

  using CameraHook = std::function<void(const Camera& camera, const Image& target)>;
  // After every camera, or after one camera only.
  int AddCameraRenderedHook(CameraHook hook);
  int AddCameraRenderedHook(const Camera& camera, CameraHook hook);
  void RemoveCameraRenderedHook(int token);

  // The scale factor and root size chosen for this frame's canvases.
  float canvasScale() const { return canvasScale_; }

 private:
  struct Walk;
  void Layout();
  void DrawCamera(Camera& camera, const FrameIndex& index);
  void DrawOverlays(const FrameIndex& index);

  Engine& engine_;
  int systemToken_ = 0;
  Renderer2D renderer_;
  Image screen_;
  Image scratch_;
  Image scratch2_;
  struct Hook {
    int token;
    ObjectId camera;  // 0: every camera
    CameraHook call;
  };
  std::vector<Hook> hooks_;
  int nextHook_ = 1;
  float canvasScale_ = 1;
  bool screenShown_ = true;
};

}  // namespace engine
