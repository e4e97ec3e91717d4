#include "engine/capture/CameraInput.h"

#include "engine/render/Painter.h"

namespace engine {

CameraInput::CameraInput(RenderSystem& render, const Camera& camera, int width, int height, Sink sink)
    : render_(render), frame_(width, height), sink_(std::move(sink)) {
  hook_ = render_.AddCameraRenderedHook(camera, [this](const Camera&, const Image& target) {
    if (target.width == frame_.width && target.height == frame_.height) {
      sink_(target);
    } else {
      // Another screen size: the picture is scaled to the recording, whole.
      {
        Painter painter(render_.renderer(), frame_);
        painter.Clear(Color::Black());
        Quad q;
        q.size = {static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
        q.pivot = {0, 0};
        q.transform = Affine::Scale(1, 1);
        q.source = {0, 0, static_cast<float>(target.width), static_cast<float>(target.height)};
        painter.DrawImage(target, q);
      }
      // The painter has written everything, the clear included, once it is gone.
      sink_(frame_);
    }
    ++frames_;
  });
}

CameraInput::~CameraInput() { render_.RemoveCameraRenderedHook(hook_); }

}  // namespace engine
