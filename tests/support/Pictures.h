#pragma once
// Small synthetic pictures for the renderer's tests, made in code so every
// case shows its fault without binary fixtures.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>

#include "engine/render/Image.h"

namespace engine::test {

inline uint32_t Argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
inline int A(uint32_t p) { return p >> 24; }
inline int R(uint32_t p) { return p >> 16 & 0xff; }
inline int G(uint32_t p) { return p >> 8 & 0xff; }
inline int B(uint32_t p) { return p & 0xff; }

// The largest difference of any channel of any pixel.
inline int MaxDiff(const Image& a, const Image& b) {
  int d = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.At(x, y), q = b.At(x, y);
      d = std::max({d, std::abs(A(p) - A(q)), std::abs(R(p) - R(q)), std::abs(G(p) - G(q)), std::abs(B(p) - B(q))});
    }
  return d;
}

inline Image Solid(int w, int h, uint32_t px) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Row(y)[x] = px;
  return img;
}

inline ImagePtr Share(Image img) { return std::make_shared<const Image>(std::move(img)); }

// An opaque "photo": red rises to the right, green downwards, blue in
// checker squares, so flips, crops and offsets all show.
inline Image Photo(int w, int h, int square = 8) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int blue = ((x / square + y / square) % 2) ? 200 : 40;
      img.Row(y)[x] = Argb(255, x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), blue);
    }
  return img;
}

// A soft white disc on transparency, premultiplied: a particle sprite.
inline Image SoftDisc(int size) {
  Image img(size, size);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c) / (size / 2.0);
      const int a = d >= 1 ? 0 : int(std::lround(255 * (1 - d) * (1 - d)));
      img.Row(y)[x] = Argb(a, a, a, a);
    }
  return img;
}

}  // namespace engine::test
