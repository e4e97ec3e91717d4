/*
 * Builds immutable textures and refuses one without an image, which lets the accessors dereference
 * the pointer unchecked.
 */
#include "engine/assets/Texture.h"

#include <stdexcept>

namespace engine {

Texture::Texture(std::string name, ImagePtr image, int sourceWidth, int sourceHeight)
    : name_(std::move(name)), image_(std::move(image)), sourceWidth_(sourceWidth), sourceHeight_(sourceHeight) {
  if (!image_) throw std::invalid_argument("texture '" + name_ + "' has no pixels");
}

std::shared_ptr<const Texture> Texture::FromImage(std::string name, Image image) {
  // The size is read first, because the move below may empty the image.
  const int w = image.width;
  const int h = image.height;
  return std::make_shared<const Texture>(std::move(name), std::make_shared<const Image>(std::move(image)), w, h);
}

}  // namespace engine
