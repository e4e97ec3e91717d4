#pragma once
// A picture cameras draw into and raw images show in the same frame. Its
// pixels change in place, so it is drawn from directly, never cached. The
// depth argument is kept for content that passes one; nothing here uses a
// depth buffer.

#include "engine/assets/TextureAsset.h"

namespace engine {

class RenderTexture : public TextureAsset {
 public:
  RenderTexture(int width, int height, int depth = 0);

  const Image* Pixels() const override { return &image_; }
  ImagePtr SharedPixels() const override { return nullptr; }
  int width() const override { return image_.width; }
  int height() const override { return image_.height; }
  int depth() const { return depth_; }
  // Shared between the camera that draws into it and what shows it.
  bool LoadsAgainTheSame() const override { return false; }

  // Written only by the cameras that draw into it, whose painters keep
  // `TargetCoverage` true of it.
  Image& Target() { return image_; }
  TileMask& TargetCoverage() { return coverage_; }
  const TileMask* Coverage() const override { return &coverage_; }

 private:
  Image image_;
  TileMask coverage_;
  int depth_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
