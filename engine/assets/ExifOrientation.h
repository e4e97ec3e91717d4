#pragma once
// The EXIF orientation tag (1..8) of a photo and the pixel mapping that turns
// the stored picture upright. Cameras store the sensor's rows as shot and
// record how the phone was held; without this, portrait photos lie sideways.

#include <cstdint>
#include <span>

namespace engine {

struct ExifOrientation {
  // 1 when the block is empty, unreadable, lacks the tag or holds a value
  // outside 1..8: a bad tag must not make a good picture fail.
  static int Read(std::span<const uint8_t> exif);

  // Orientations 5..8 turn the picture a quarter, swapping width and height.
  static bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

  // Where the upright pixel (x, y) comes from in the stored w x h picture.
  static void SourceOf(int orientation, int x, int y, int w, int h, int& sx, int& sy) {
    switch (orientation) {
      case 2: sx = w - 1 - x; sy = y; break;
      case 3: sx = w - 1 - x; sy = h - 1 - y; break;
      case 4: sx = x; sy = h - 1 - y; break;
      case 5: sx = y; sy = x; break;
      case 6: sx = y; sy = h - 1 - x; break;
      case 7: sx = w - 1 - y; sy = h - 1 - x; break;
      case 8: sx = w - 1 - y; sy = x; break;
      default: sx = x; sy = y; break;
    }
  }
};

}  // namespace engine
