#include "engine/assets/ExifOrientation.h"

#include <cstring>
#include <vector>

#include <libexif/exif-data.h>

namespace engine {

int ExifOrientation::Read(std::span<const uint8_t> exif) {
  if (exif.size() < 8) return 1;
  // libexif wants the "Exif\0\0" header that JPEG carries; PNG and WebP
  // usually store the bare TIFF block.
  std::vector<uint8_t> block;
  const bool hasHeader = exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0;
  if (!hasHeader) {
    block.assign({'E', 'x', 'i', 'f', 0, 0});
  }
  block.insert(block.end(), exif.begin(), exif.end());

  ExifData* data = exif_data_new();
  if (!data) return 1;
  // Only one tag is needed; skip libexif's maker-note parsing and fix-ups.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_load_data(data, block.data(), static_cast<unsigned int>(block.size()));
  int orientation = 1;
  if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2) {
      const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
      if (value >= 1 && value <= 8) orientation = value;
    }
  }
  exif_data_unref(data);
  return orientation;
}

}  // namespace engine
