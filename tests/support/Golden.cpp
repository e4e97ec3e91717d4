/*
 * Checks a drawn frame against a stored PNG, pixel by pixel, and reports the result as a gtest
 * assertion. MatchesGolden drives the rest: it either rewrites the golden and stops, or loads it,
 * compares, and on a mismatch saves the actual frame and a diff picture. Loading normalises the
 * PNG to 32-bit ARGB, so the comparison can work on whole pixels without knowing how the file
 * stored them.
 */
#include "tests/support/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <cairo.h>

namespace quib::test {
namespace {

int Channel(uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xff); }

// The widest gap of the four channels counts, alpha included: 0xff102030 against 0xff182030 gives
// 8.
int PixelDiff(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

std::filesystem::path FailureDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("QUIB_GOLDEN_OUT"); dir && *dir) return dir;
  return std::filesystem::temp_directory_path() / "quib-golden";
}

}  // namespace

bool UpdatingGoldens() {
  const char* v = std::getenv("QUIB_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

engine::Image LoadPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed read through the surface's status, not a null pointer, and the error
  // surface still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::string reason = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    throw std::runtime_error("cannot read PNG " + path + ": " + reason);
  }
  // Cairo hands back RGB24 for opaque PNGs; draw onto ARGB32 so the alpha byte
  // is always 0xff and comparisons see one layout.
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  engine::Image image(w, h);
  // This surface wraps the image's own buffer without a copy, so painting on it fills the image
  // directly.
  cairo_surface_t* target = cairo_image_surface_create_for_data(image.pixels.data(), CAIRO_FORMAT_ARGB32, w, h,
                                                                image.stride);
  cairo_t* cr = cairo_create(target);
  // SOURCE replaces the target pixels, alpha included, where the default operator would blend with
  // what the buffer held.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Finishing flushes pending drawing and ends Cairo's use of the buffer before the image is
  // returned.
  cairo_surface_finish(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(surface);
  return image;
}

void SavePng(const engine::Image& image, const std::string& path) {
  if (image.Empty()) throw std::runtime_error("cannot write PNG " + path + ": empty image");
  std::filesystem::path p(path);
  // A bare file name has no parent, and there is then no folder to create.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // Cairo only reads the buffer here; the const_cast never leads to a write.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, image.width, image.height, image.stride);
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
  // The status is kept in a variable, so the surface is released on success and failure alike
  // before the throw.
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write PNG " + path + ": " + cairo_status_to_string(status));
}

Comparison CompareImages(const engine::Image& actual, const engine::Image& expected, const Tolerance& tolerance) {
  Comparison c;
  c.sameSize = actual.width == expected.width && actual.height == expected.height;
  // With different sizes the counts stay zero, yet Within still fails because it tests sameSize
  // first.
  if (!c.sameSize) return c;
  for (int y = 0; y < actual.height; ++y) {
    const uint32_t* a = actual.Row(y);
    const uint32_t* e = expected.Row(y);
    for (int x = 0; x < actual.width; ++x) {
      int d = PixelDiff(a[x], e[x]);
      c.maxChannelDiff = std::max(c.maxChannelDiff, d);
      // The limit itself still passes: at the default of 8, a difference of 8 is accepted and 9 is
      // counted. The maximum above is tracked either way.
      if (d > tolerance.maxChannelDiff) ++c.differingPixels;
    }
  }
  // Multiplying as double avoids int overflow on large frames. For 100 x 100 pixels with 20
  // differing, the share is 0.002, just within the default; a frame without pixels gets 0.
  const double count = static_cast<double>(actual.width) * actual.height;
  c.differingShare = count > 0 ? c.differingPixels / count : 0.0;
  return c;
}

engine::Image DiffImage(const engine::Image& actual, const engine::Image& expected, const Tolerance& tolerance) {
  // The canvas covers both frames, so a size mismatch shows as a magenta border instead of reading
  // out of range.
  const int w = std::max(actual.width, expected.width);
  const int h = std::max(actual.height, expected.height);
  engine::Image diff(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* out = diff.Row(y);
    for (int x = 0; x < w; ++x) {
      const bool inA = x < actual.width && y < actual.height;
      const bool inE = x < expected.width && y < expected.height;
      if (!inA || !inE) {
        out[x] = 0xffff00ffu;  // magenta: outside one of the two frames
        continue;
      }
      const uint32_t e = expected.At(x, y);
      const int d = PixelDiff(actual.At(x, y), e);
      if (d > tolerance.maxChannelDiff) {
        // A difference of 9 gives red 137, and from 127 up it stays at 255.
        const uint32_t red = static_cast<uint32_t>(std::min(255, 128 + d));
        out[x] = 0xff000000u | (red << 16);
      } else {
        const int grey = (Channel(e, 16) + Channel(e, 8) + Channel(e, 0)) / 3;
        // Grey runs from 64 for black to 127 for white (64 + 255 / 4), so the backdrop stays
        // darker than the red marks.
        const uint32_t g = static_cast<uint32_t>(64 + grey / 4);
        out[x] = 0xff000000u | (g << 16) | (g << 8) | g;
      }
    }
  }
  return diff;
}

::testing::AssertionResult MatchesGolden(const engine::Image& actual, const std::string& goldenPath,
                                         const Tolerance& tolerance) {
  // In update mode nothing is compared: the check succeeds whatever the frame looks like, unless
  // saving throws.
  if (UpdatingGoldens()) {
    SavePng(actual, goldenPath);
    return ::testing::AssertionSuccess() << "rewrote golden " << goldenPath;
  }
  // Output names come from the golden's file name alone: x/y.png gives y.actual.png and
  // y.diff.png.
  const std::string stem = std::filesystem::path(goldenPath).stem().string();
  const std::filesystem::path outDir = FailureDir();
  const std::string actualOut = (outDir / (stem + ".actual.png")).string();
  if (!std::filesystem::exists(goldenPath)) {
    SavePng(actual, actualOut);
    return ::testing::AssertionFailure() << "golden " << goldenPath << " is missing; actual frame written to "
                                         << actualOut << " (run with QUIB_UPDATE_GOLDEN=1 to create it)";
  }
  const engine::Image expected = LoadPng(goldenPath);
  const Comparison c = CompareImages(actual, expected, tolerance);
  if (c.Within(tolerance)) return ::testing::AssertionSuccess();

  const std::string diffOut = (outDir / (stem + ".diff.png")).string();
  SavePng(actual, actualOut);
  // The same tolerance is passed on, so for frames of equal size the red pixels are exactly those
  // counted above.
  SavePng(DiffImage(actual, expected, tolerance), diffOut);
  auto failure = ::testing::AssertionFailure();
  if (!c.sameSize) {
    failure << "frame is " << actual.width << "x" << actual.height << " but golden " << goldenPath << " is "
            << expected.width << "x" << expected.height;
  } else {
    failure << "frame differs from golden " << goldenPath << ": " << c.differingPixels << " pixels ("
            << c.differingShare * 100 << "%, allowed " << tolerance.maxDifferingShare * 100
            << "%) beyond channel difference " << tolerance.maxChannelDiff << ", largest difference "
            << c.maxChannelDiff;
  }
  return failure << "; actual " << actualOut << ", diff " << diffOut;
}

}  // namespace quib::test
