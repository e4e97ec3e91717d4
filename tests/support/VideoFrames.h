#pragma once
// Pictures decoded from a made video, for the tests that check what the file
// shows: one frame at a time, optionally scaled down (goldens stay small and
// the encoder's noise averages out), and the mean colour of a region.

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/MediaProbe.h"

namespace quibtest {

// The frame shown at `seconds`, scaled to width x height, opaque ARGB32.
inline engine::Image VideoFrame(const std::filesystem::path& video, double seconds, int width = 720,
                                int height = 1280) {
  const std::string raw = RunCommand("ffmpeg -v error -ss " + std::to_string(seconds) + " -i '" + video.string() +
                                     "' -frames:v 1 -vf scale=" + std::to_string(width) + ":" +
                                     std::to_string(height) + ":flags=area -f rawvideo -pix_fmt bgra -");
  engine::Image image(width, height);
  if (raw.size() != image.pixels.size())
    throw std::runtime_error("no frame at " + std::to_string(seconds) + " s of " + video.string());
  std::memcpy(image.pixels.data(), raw.data(), raw.size());
  return image;
}

// Mean red, green and blue of the rectangle [x0, x1) x [y0, y1).
inline std::array<int, 3> MeanColour(const engine::Image& image, int x0, int y0, int x1, int y1) {
  long sum[3] = {0, 0, 0}, n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      const uint32_t p = image.At(x, y);
      sum[0] += p >> 16 & 0xff;
      sum[1] += p >> 8 & 0xff;
      sum[2] += p & 0xff;
    }
  if (n == 0) return {0, 0, 0};
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// Pixels of the rectangle for which `is(r, g, b)` holds.
template <class P>
int CountPixels(const engine::Image& image, int x0, int y0, int x1, int y1, P&& is) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = image.At(x, y);
      n += is(static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff));
    }
  return n;
}

}  // namespace quibtest
