#pragma once
// Photo files made by tests: a small pixel pattern encoded as JPEG, PNG or
// WebP with FFmpeg's encoders, and an EXIF orientation tag written into each
// container the way cameras and phones do.

#include <cstdint>
#include <string>
#include <vector>

namespace quib::test {

enum class PhotoFormat { Jpeg, Png, WebP, WebPLossy };

// Straight (not premultiplied) ARGB, one uint32_t a pixel, row by row.
struct Pattern {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Four flat quadrants, red top-left, green top-right, blue bottom-left,
// white bottom-right: any turn or mirror moves a colour to another corner.
Pattern Quadrants(int width, int height);

std::vector<uint8_t> EncodePhoto(const Pattern& pattern, PhotoFormat format);

// A TIFF block (no "Exif\0\0" header) whose first directory holds only the
// orientation tag.
std::vector<uint8_t> OrientationTiff(int orientation, bool bigEndian = false);

// Returns a copy of the file with the orientation tag added in the place its
// format keeps EXIF: APP1 after SOI, eXIf after IHDR, or a VP8X + EXIF chunk.
std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& file, PhotoFormat format, int orientation,
                                     int width, int height);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace quib::test
