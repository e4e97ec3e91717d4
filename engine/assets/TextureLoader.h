#pragma once
// Turns JPEG, PNG and WebP files (or their bytes, for downloads) into
// textures: decoded, turned upright by their EXIF orientation, premultiplied,
// and scaled down once when larger than the display will ever need. Every
// failure is a TextureError naming the source and the reason; nothing is
// kept from a failed load.

#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/Texture.h"

namespace engine {

class TextureLoader {
 public:
  // maxSide: the longest upright side the texture may have; larger photos are
  // scaled down to it keeping their aspect. 0 keeps the file's own size.
  static TexturePtr Load(const std::string& path, int maxSide = 0);
  // name identifies the bytes in errors and becomes the texture's name.
  static TexturePtr LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name, int maxSide = 0);
};

}  // namespace engine
