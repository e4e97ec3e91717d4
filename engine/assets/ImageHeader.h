#pragma once
// What a JPEG, PNG or WebP file says about itself, read from its headers
// alone: format, claimed size and where its EXIF block lies. Reading it walks
// the file's structure far enough to tell a complete file from a truncated
// one, so a bad file is refused before any pixel memory is allocated.

#include <cstdint>
#include <span>
#include <string>

namespace engine {

enum class ImageFormat { Jpeg, Png, WebP };

struct ImageHeader {
  // The largest picture decoded at full size.
  static constexpr int kMaxSide = 8192;
  // A JPEG may be larger (phone cameras of 108 and 200 MP) as long as it is
  // decoded at a reduced size no larger than kMaxSide.
  static constexpr int kMaxJpegSide = 16384;

  ImageFormat format = ImageFormat::Jpeg;
  int width = 0;
  int height = 0;
  // EXIF payload inside the file (a TIFF block, possibly behind "Exif\0\0");
  // empty when the file has none. Points into the bytes that were read.
  std::span<const uint8_t> exif;

  // Throws TextureError naming `source` when the bytes are not one of the
  // three formats, are cut short, or claim a side over their limit
  // (kMaxSide; kMaxJpegSide for JPEG).
  static ImageHeader Read(std::span<const uint8_t> bytes, const std::string& source);
};

const char* FormatName(ImageFormat format);

}  // namespace engine
