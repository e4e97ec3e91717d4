// The box filter for pictures drawn smaller against pixman's own separable
// convolution: within a level of its pixels, at every scale, offset and
// edge, and the same pixels whichever path the processor takes.

#include "engine/render/BoxFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/Pictures.h"

namespace engine {
namespace {

using namespace engine::test;

// Busy premultiplied pixels: neighbours differ, alpha varies.
Image Busy(int w, int h) {
  Image img(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int a = (x + y) % 5 ? 255 : int(seed >> 24);
      img.Row(y)[x] = Argb(a, int(seed >> 8 & 0xff) * a / 255, int(seed >> 16 & 0xff) * a / 255, (x * 7 + y) % 256 * a / 255);
    }
  return img;
}

struct Case {
  const char* name;
  double scaleX, scaleY;   // target size / source size
  double offsetX, offsetY;  // where the source's origin lands, in target pixels
  int iterX, iterY;         // the composite's first source coordinates
  int w, h;                 // pixels fetched
  int srcW = 97, srcH = 61;  // the picture's size
};

class BoxFilterCases : public testing::TestWithParam<Case> {};

TEST_P(BoxFilterCases, GivesPixmansPixels) {
  const Case& c = GetParam();
  const Image src = Busy(c.srcW, c.srcH);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(1 / c.scaleX);
  t.matrix[0][2] = pixman_double_to_fixed(-c.offsetX / c.scaleX);
  t.matrix[1][1] = pixman_double_to_fixed(1 / c.scaleY);
  t.matrix[1][2] = pixman_double_to_fixed(-c.offsetY / c.scaleY);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(1 / c.scaleX), pixman_double_to_fixed(1 / c.scaleY), PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);

  Image expected(c.w, c.h);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.width, src.height,
                                               reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(src.pixels.data())),
                                               src.stride);
  pixman_image_t* d = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, c.w, c.h, reinterpret_cast<uint32_t*>(expected.pixels.data()), expected.stride);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, c.iterX, c.iterY, 0, 0, 0, 0, c.w, c.h);
  pixman_image_unref(s);
  pixman_image_unref(d);

  const BoxFilterSource from{src.pixels.data(), src.stride, src.width, src.height};
  Image vector(c.w, c.h), scalar(c.w, c.h);
  ASSERT_TRUE(BoxFilterFetch(from, t, params, c.iterX, c.iterY, c.w, c.h, vector.pixels.data(), vector.stride));
  ASSERT_TRUE(BoxFilterFetchScalar(from, t, params, c.iterX, c.iterY, c.w, c.h, scalar.pixels.data(), scalar.stride));
  EXPECT_LE(MaxDiff(vector, expected), 1);
  EXPECT_EQ(MaxDiff(vector, scalar), 0);

  // An opaque picture stays opaque: a draw over the whole target skips its clear.
  Image opaque = src;
  for (int y = 0; y < opaque.height; ++y)
    for (int x = 0; x < opaque.width; ++x) opaque.Row(y)[x] |= 0xff000000u;
  Image fetched(c.w, c.h);
  ASSERT_TRUE(BoxFilterFetch({opaque.pixels.data(), opaque.stride, opaque.width, opaque.height}, t, params, c.iterX,
                             c.iterY, c.w, c.h, fetched.pixels.data(), fetched.stride));
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) ASSERT_EQ(fetched.Row(y)[x] >> 24, 0xffu) << x << ", " << y;
  free(params);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, BoxFilterCases,
    testing::Values(
        // A photo filling the screen at two thirds, as the slideshow draws it.
        Case{"TwoThirds", 0.667, 0.667, 0, 0, 0, 0, 64, 40},
        // Beat scales just above it, off whole pixels, the edges repeated on every side.
        Case{"BeatScaleOffset", 0.69, 0.69, -3.4, -2.7, 0, 0, 72, 46},
        Case{"Half", 0.5, 0.5, 0.25, 0.75, 0, 0, 50, 32},
        Case{"Third", 0.33, 0.31, 1.5, -0.5, 0, 0, 34, 22},
        Case{"UnevenAxes", 0.72, 0.4, 0, 0, 0, 0, 70, 26},
        Case{"StrongReduction", 0.12, 0.15, 0, 0, 0, 0, 13, 10},
        // A band of a larger draw: the composite starts inside the picture.
        Case{"Band", 0.6, 0.6, -10.3, -20.6, 7, 11, 41, 9},
        // Fetches reaching far past the picture repeat its edge.
        Case{"PastTheEdges", 0.6, 0.6, 20, 15, -5, -4, 90, 60},
        // Either side of the reduction the filter takes over at, odd widths left over.
        Case{"JustUnderThreshold", 0.749, 0.746, -0.3, 0.2, 0, 0, 73, 45},
        Case{"OddFetchWidths", 0.7, 0.55, 0.5, 0.5, 3, 1, 33, 7},
        // Pictures smaller than the taps: every fetch reaches past an edge.
        Case{"TinyPicture", 0.5, 0.6, 0, 0, 0, 0, 9, 5, 3, 2},
        Case{"OnePixel", 0.7, 0.7, 0.4, 0, -1, 0, 4, 3, 1, 1},
        Case{"ThinStrip", 0.3, 0.7, 0, 0, 0, 0, 17, 1, 61, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A faded draw composites the fetched pixels with pixman: over a busy
// target, by every fade, that must come within a level of pixman
// compositing its own fetch.
TEST(BoxFilter, FetchedPixelsCompositeAsPixmansOwn) {
  const Image src = Busy(97, 61);
  const Image under = Busy(40, 30);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = t.matrix[1][1] = pixman_double_to_fixed(1 / 0.68);
  t.matrix[0][2] = pixman_double_to_fixed(1.3);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(1 / 0.68), pixman_double_to_fixed(1 / 0.68), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  auto wrap = [](const Image& img) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.width, img.height,
                                    reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(img.pixels.data())), img.stride);
  };
  Image fetched(40, 30);
  ASSERT_TRUE(BoxFilterFetch({src.pixels.data(), src.stride, src.width, src.height}, t, params, 5, 3, 40, 30,
                             fetched.pixels.data(), fetched.stride));
  for (double fade : {1.0, 0.97, 0.5, 0.11, 0.004}) {
    pixman_color_t c{0, 0, 0, uint16_t(std::lround(fade * 65535))};
    pixman_image_t* mask = fade < 1 ? pixman_image_create_solid_fill(&c) : nullptr;
    Image own = under, ours = under;
    pixman_image_t* s = wrap(src);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    pixman_image_t* d1 = wrap(own);
    pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d1, 5, 3, 0, 0, 0, 0, 40, 30);
    pixman_image_t* f = wrap(fetched);
    pixman_image_t* d2 = wrap(ours);
    pixman_image_composite32(PIXMAN_OP_OVER, f, mask, d2, 0, 0, 0, 0, 0, 0, 40, 30);
    for (pixman_image_t* i : {s, d1, f, d2}) pixman_image_unref(i);
    if (mask) pixman_image_unref(mask);
    EXPECT_LE(MaxDiff(own, ours), 1) << "fade " << fade;
    EXPECT_GT(MaxDiff(own, under), 0);
  }
  free(params);
}

TEST(BoxFilter, LeavesTurnedTransformsToPixman) {
  const Image src = Busy(8, 8);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][1] = pixman_double_to_fixed(0.2);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(2), pixman_double_to_fixed(2), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  Image out(4, 4);
  EXPECT_FALSE(BoxFilterFetch({src.pixels.data(), src.stride, 8, 8}, t, params, 0, 0, 4, 4, out.pixels.data(),
                              out.stride));
  free(params);
}

}  // namespace
}  // namespace engine
