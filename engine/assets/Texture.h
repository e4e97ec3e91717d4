#pragma once
// A decoded picture ready for drawing: upright, premultiplied ARGB32, already
// at the size it will be drawn from. The pixels are shared and never change,
// so sprites and draw calls can hold the same texture cheaply.

#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

class Texture {
 public:
  // sourceWidth/Height: the upright size the file itself had, before any
  // scaling down at load; equal to the image size otherwise.
  Texture(std::string name, ImagePtr image, int sourceWidth, int sourceHeight);
  static std::shared_ptr<const Texture> FromImage(std::string name, Image image);

  const std::string& Name() const { return name_; }
  const Image& Pixels() const { return *image_; }
  const ImagePtr& SharedPixels() const { return image_; }
  int Width() const { return image_->width; }
  int Height() const { return image_->height; }
  int SourceWidth() const { return sourceWidth_; }
  int SourceHeight() const { return sourceHeight_; }

 private:
  std::string name_;
  ImagePtr image_;
  int sourceWidth_;
  int sourceHeight_;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
