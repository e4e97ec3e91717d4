#pragma once
// Decodes one still picture with FFmpeg's image decoders into premultiplied
// ARGB32, scaling and turning it upright on the way. The caller has already
// checked the header, so the sizes here are known to be bounded.

#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/ImageHeader.h"
#include "engine/render/Image.h"

namespace engine {

class ImageDecoder {
 public:
  // Throws TextureError naming `source`.
  static Image Decode(std::span<const uint8_t> bytes, const ImageHeader& header, int orientation, int maxSide,
                      const std::string& source);

  // The upright size after fitting the longest side into maxSide (0: no limit).
  static void FitSize(int w, int h, int maxSide, int& outW, int& outH);
};

}  // namespace engine
