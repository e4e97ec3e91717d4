// The renderer's bilinear loop against pixman drawing the same transformed,
// tinted, faded or added picture, and its SIMD paths against each other.

#include "engine/render/Resample.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/support/Pictures.h"

namespace engine {
namespace {

using namespace engine::test;

// A picture with soft alpha, so premultiplied edges and fades both show.
Image Sprite(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = std::clamp(255 - std::abs(2 * x - w) * 200 / w, 0, 255);
      const int r = (x * 255 / w) * a / 255, g = (y * 255 / h) * a / 255, b = ((x / 3 + y / 3) % 2 ? 220 : 30) * a / 255;
      img.Row(y)[x] = Argb(a, r, g, b);
    }
  return img;
}

struct Case {
  const char* name;
  double angle, scale;
  Color tint;  // alpha carries the fade
  bool additive;
};

uint16_t To16(float v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535)); }

// What the painter drew through pixman before the loop took these draws.
void PixmanDraw(const Image& src, const Affine& targetToSource, const Case& c, bool pad, Image& target) {
  auto wrap = [](const Image& img) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.width, img.height,
                                    reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(img.pixels.data())), img.stride);
  };
  pixman_image_t* s = wrap(src);
  pixman_image_t* d = wrap(target);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(targetToSource.xx);
  t.matrix[0][1] = pixman_double_to_fixed(targetToSource.xy);
  t.matrix[0][2] = pixman_double_to_fixed(targetToSource.x0);
  t.matrix[1][0] = pixman_double_to_fixed(targetToSource.yx);
  t.matrix[1][1] = pixman_double_to_fixed(targetToSource.yy);
  t.matrix[1][2] = pixman_double_to_fixed(targetToSource.y0);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(s, pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
  const Color k = c.tint;
  pixman_color_t alpha{0, 0, 0, To16(k.a)};
  pixman_color_t channels{To16(k.r * k.a), To16(k.g * k.a), To16(k.b * k.a), To16(k.a)};
  pixman_image_t* alphaMask = pixman_image_create_solid_fill(&alpha);
  pixman_image_t* channelMask = pixman_image_create_solid_fill(&channels);
  pixman_image_set_component_alpha(channelMask, 1);
  const int w = target.width, h = target.height;
  if (c.additive) {
    pixman_image_composite32(PIXMAN_OP_ADD, s, channelMask, d, 0, 0, 0, 0, 0, 0, w, h);
  } else {
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, s, alphaMask, d, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_composite32(PIXMAN_OP_ADD, s, channelMask, d, 0, 0, 0, 0, 0, 0, w, h);
  }
  for (pixman_image_t* i : {s, d, alphaMask, channelMask}) pixman_image_unref(i);
}

class BilinearCases : public testing::TestWithParam<Case> {};

TEST_P(BilinearCases, MatchesPixmanAndEveryPathAgrees) {
  const Case& c = GetParam();
  const Image src = Sprite(37, 29);
  const bool axisAligned = c.angle == 0;
  const Affine toTarget =
      Affine::Translate(33.3, 31.6) * Affine::Rotate(c.angle) * Affine::Scale(c.scale, c.scale * 0.9) *
      Affine::Translate(-18.5, -14.5);
  const Affine inverse = toTarget.Inverse();
  const Image background = Solid(67, 63, Argb(255, 60, 90, 120));

  Image reference = background;
  PixmanDraw(src, inverse, c, axisAligned, reference);

  BilinearPaint paint;
  const float channels[4] = {c.tint.b * c.tint.a, c.tint.g * c.tint.a, c.tint.r * c.tint.a, c.tint.a};
  for (int i = 0; i < 4; ++i) paint.factors[i] = static_cast<uint16_t>(std::lround(channels[i] * 256));
  paint.additive = c.additive;
  paint.padEdges = axisAligned;
  Image sse2 = background;
  ASSERT_TRUE(BlendBilinear(src, 0, 0, src.width, src.height, inverse, sse2, 0, 0, sse2.width, sse2.height, paint,
                            BilinearPath::Sse2));
  // Pixman rounds its two steps separately; a slipped sample would differ by
  // tens of levels.
  EXPECT_LE(MaxDiff(sse2, reference), 3);
  if (BestBilinearPath() == BilinearPath::Avx2) {
    Image avx2 = background;
    BlendBilinear(src, 0, 0, src.width, src.height, inverse, avx2, 0, 0, avx2.width, avx2.height, paint,
                  BilinearPath::Avx2);
    EXPECT_EQ(MaxDiff(avx2, sse2), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Draws, BilinearCases,
                         testing::Values(Case{"TurnedOpaque", 7, 1.2, {1, 1, 1, 1}, false},
                                         Case{"TurnedFaded", -8, 1.0, {1, 1, 1, 0.6f}, false},
                                         Case{"TurnedTinted", 200, 0.9, {1, 0.5f, 0.25f, 0.8f}, false},
                                         Case{"TurnedAdded", 30, 1.1, {0.8f, 0.9f, 1, 0.7f}, true},
                                         Case{"ScaledFaded", 0, 1.37, {1, 1, 1, 0.5f}, false},
                                         Case{"ScaledTinted", 0, 0.8, {0.3f, 1, 0.6f, 1}, false},
                                         Case{"ScaledAdded", 0, 1.5, {1, 1, 1, 0.4f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two shortcuts skip the sampling: a pre-scaled copy landing on whole
// pixels, and a picture of one colour (a filled rectangle). Neither may
// change a pixel: each must draw exactly what the sampling draws, inside the
// picture and along its edges, padded or not. A shift off by a millionth of a
// pixel takes the same taps through the sampling.
TEST(BilinearShortcuts, DrawExactlyWhatTheSamplingDraws) {
  const Image sprite = Sprite(37, 29);
  // Runs of clear pixels, as a vignette's middle: whole groups of them leave the target be.
  Image holes = sprite;
  for (int y = 0; y < holes.height; ++y)
    for (int x = 0; x < holes.width; ++x)
      if ((x + y / 4) % 19 < 11) holes.Row(y)[x] = 0;
  const Image white = Solid(41, 33, Argb(255, 255, 255, 255));
  const Image background = Solid(53, 47, Argb(255, 60, 90, 120));
  const Affine turned = (Affine::Translate(26, 23) * Affine::Rotate(-4) * Affine::Translate(-20.5, -16.5)).Inverse();
  const struct {
    const char* name;
    const Image& source;
    Affine shortcut, sampled;
    bool uniform;
  } draws[] = {{"shift", sprite, Affine::Translate(-7, -9), Affine::Translate(-7 + 1e-6, -9 - 1e-6), false},
               {"shift with holes", holes, Affine::Translate(-7, -9), Affine::Translate(-7 + 1e-6, -9 - 1e-6), false},
               {"uniform", white, turned, turned, true}};
  const struct {
    Color tint;
    bool additive, pad;
  } paints[] = {{{1, 1, 1, 0.55f}, false, true}, {{0.3f, 1, 0.6f, 1}, false, false}, {{1, 1, 1, 1}, false, true},
                {{0.8f, 0.9f, 1, 0.7f}, true, false}, {{0, 0, 0, 0.35f}, false, false}};
  for (const auto& d : draws)
    for (const auto& c : paints) {
      BilinearPaint paint;
      const float channels[4] = {c.tint.b * c.tint.a, c.tint.g * c.tint.a, c.tint.r * c.tint.a, c.tint.a};
      for (int i = 0; i < 4; ++i) paint.factors[i] = static_cast<uint16_t>(std::lround(channels[i] * 256));
      paint.additive = c.additive;
      paint.padEdges = c.pad;
      for (BilinearPath path : {BilinearPath::Sse2, BestBilinearPath()}) {
        Image quick = background, sampled = background;
        BilinearPaint fast = paint;
        fast.uniform = d.uniform;
        // The box reaches past the picture on every side.
        ASSERT_TRUE(BlendBilinear(d.source, 0, 0, d.source.width, d.source.height, d.shortcut, quick, 1, 2, 50, 45,
                                  fast, path));
        BlendBilinear(d.source, 0, 0, d.source.width, d.source.height, d.sampled, sampled, 1, 2, 50, 45, paint, path);
        EXPECT_EQ(MaxDiff(quick, sampled), 0) << d.name << " additive " << c.additive << " pad " << c.pad;
        EXPECT_GT(MaxDiff(quick, background), 20) << d.name;
      }
    }
}

}  // namespace
}  // namespace engine
