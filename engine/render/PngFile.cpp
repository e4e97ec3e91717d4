#include "engine/render/PngFile.h"

#include <cairo.h>

#include <stdexcept>

namespace engine {

void WritePng(const Image& image, const std::string& path) {
  // Cairo writes from a surface over our pixels; the layouts are the same.
  Image copy = image;
  cairo_surface_t* s = cairo_image_surface_create_for_data(copy.pixels.data(), CAIRO_FORMAT_ARGB32, copy.width,
                                                           copy.height, copy.stride);
  cairo_status_t status = cairo_surface_status(s);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write '" + path + "': " + cairo_status_to_string(status));
}

}  // namespace engine
