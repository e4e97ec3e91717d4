#pragma once
// A picture in memory: premultiplied ARGB32 in native byte order, the layout
// Cairo and pixman draw into and libswscale reads as AV_PIX_FMT_BGRA on
// little-endian machines. Textures, render targets and recorded frames all
// share this one layout so no conversion sits between drawing and encoding.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row, a multiple of 4
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), stride(w * 4), pixels(static_cast<size_t>(w) * h * 4, 0) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(pixels.data() + static_cast<size_t>(y) * stride); }
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(pixels.data() + static_cast<size_t>(y) * stride);
  }
  uint32_t At(int x, int y) const { return Row(y)[x]; }
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace engine
