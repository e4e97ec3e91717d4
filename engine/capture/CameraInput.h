#pragma once
// A recorder's picture input: after one camera has drawn, its picture at the
// recording size (whatever the screen or target size), before any other
// camera or screen-space overlay draws over it.

#include <functional>

#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/ui/Camera.h"
#include "engine/view/RenderSystem.h"

namespace engine {

class CameraInput {
 public:
  using Sink = std::function<void(const Image& frame)>;
  CameraInput(RenderSystem& render, const Camera& camera, int width, int height, Sink sink);
  ~CameraInput();
  CameraInput(const CameraInput&) = delete;
  CameraInput& operator=(const CameraInput&) = delete;

  int64_t framesTaken() const { return frames_; }

 private:
  RenderSystem& render_;
  Image frame_;
  Sink sink_;
  int hook_ = 0;
  int64_t frames_ = 0;
};

}  // namespace engine
