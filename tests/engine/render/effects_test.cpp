/*
 * Runs the picture effects (tone, gradient, light and wave) on tiny images in memory and checks
 * single result pixels. Tone, gradient and light take an image and return a new one, while the
 * wave writes into an image the caller provides. Pixels are premultiplied, so results are bounded
 * by alpha and not by 255.
 */
#include "engine/render/Effects.h"

#include <gtest/gtest.h>

#include "tests/support/Pictures.h"

namespace engine {
namespace {

using namespace engine::test;

TEST(ToneEffect, ModesAndFactorOnOnePixel) {
  struct Case {
    const char* name;
    uint32_t in;
    ToneMode mode;
    float factor;
    uint32_t out;
  };
  // Grey weighs the channels: pure red gives 255 × 0.299 = 76, and a factor of 0.5 lands midway,
  // (255 + 76) / 2 ≈ 166. A negative is taken from alpha: at alpha 128, red 28 becomes 128 - 28 =
  // 100.
  const Case cases[] = {
      {"grey of pure red", Argb(255, 255, 0, 0), ToneMode::Grayscale, 1, Argb(255, 76, 76, 76)},
      {"half way to grey", Argb(255, 255, 0, 0), ToneMode::Grayscale, 0.5f, Argb(255, 166, 38, 38)},
      {"factor zero keeps", Argb(255, 10, 20, 30), ToneMode::Sepia, 0, Argb(255, 10, 20, 30)},
      {"sepia of mid grey", Argb(255, 128, 128, 128), ToneMode::Sepia, 1, Argb(255, 173, 154, 120)},
      {"sepia stays within alpha", Argb(128, 128, 128, 128), ToneMode::Sepia, 1, Argb(128, 128, 128, 120)},
      {"negative", Argb(255, 10, 200, 255), ToneMode::Negative, 1, Argb(255, 245, 55, 0)},
      {"negative of premultiplied half alpha", Argb(128, 28, 128, 0), ToneMode::Negative, 1, Argb(128, 100, 0, 128)},
      {"transparent stays transparent", 0, ToneMode::Negative, 1, 0},
  };
  for (const Case& c : cases) {
    const uint32_t got = ApplyTone(Solid(1, 1, c.in), c.mode, c.factor).At(0, 0);
    EXPECT_NEAR(A(got), A(c.out), 1) << c.name;
    EXPECT_NEAR(R(got), R(c.out), 1) << c.name;
    EXPECT_NEAR(G(got), G(c.out), 1) << c.name;
    EXPECT_NEAR(B(got), B(c.out), 1) << c.name;
  }
}

// Colour 1 at the axis's start, colour 2 at its end, on a white picture.
TEST(GradientEffect, AxisRotationAndOffsetsPlaceTheColours) {
  // The odd size gives a true middle pixel, (10, 5), which the offset cases probe.
  const Image white = Solid(21, 11, Argb(255, 255, 255, 255));
  struct Case {
    const char* name;
    GradientDirection direction;
    float rotation, offset;
    Vec2 offset2;
    Vec2 redAt, blueAt;  // pixels expected nearly red / nearly blue; x < 0 skips
  };
  const Case cases[] = {
      {"horizontal", GradientDirection::Horizontal, 0, 0, {}, {0, 5}, {20, 5}},
      {"vertical runs top to bottom", GradientDirection::Vertical, 0, 0, {}, {10, 0}, {10, 10}},
      {"half turn swaps ends", GradientDirection::Horizontal, 180, 0, {}, {20, 5}, {0, 5}},
      {"a turn past a full circle", GradientDirection::Horizontal, 540, 0, {}, {20, 5}, {0, 5}},
      {"quarter turn runs downwards", GradientDirection::Horizontal, 90, 0, {}, {10, 0}, {10, 10}},
      {"offset slides the blend", GradientDirection::Horizontal, 0, 0.4f, {}, {10, 5}, {-1, -1}},
      {"offset the other way", GradientDirection::Horizontal, 0, -0.4f, {}, {-1, -1}, {10, 5}},
      {"centre moved right", GradientDirection::Horizontal, 0, 0, {0.45f, 0}, {10, 5}, {-1, -1}},
      {"centre moved down on a vertical axis", GradientDirection::Vertical, 0, 0, {0, -0.45f}, {-1, -1}, {10, 5}},
  };
  for (const Case& c : cases) {
    GradientEffect g;
    g.direction = c.direction;
    g.color1 = {1, 0, 0, 1};
    g.color2 = {0, 0, 1, 1};
    g.rotation = c.rotation;
    g.offset = c.offset;
    g.offset2 = c.offset2;
    const Image out = ApplyGradient(white, g);
    // The limits leave room for a little of the other colour. With an offset of 0.4 the middle
    // pixel sits at 0.5 - 0.4 = 0.1 along the blend, so about 25 of 255 is blue.
    if (c.redAt.x >= 0) {
      const uint32_t red = out.At(int(c.redAt.x), int(c.redAt.y));
      EXPECT_GT(R(red), 220) << c.name;
      EXPECT_LT(B(red), 35) << c.name;
    }
    if (c.blueAt.x >= 0) {
      const uint32_t blue = out.At(int(c.blueAt.x), int(c.blueAt.y));
      EXPECT_GT(B(blue), 220) << c.name;
      EXPECT_LT(R(blue), 35) << c.name;
    }
  }
}

TEST(GradientEffect, MultipliesColoursAndAlpha) {
  GradientEffect g;
  // Equal colours take position out of the result. Red is scaled by its factor and by alpha, 200 ×
  // 0.5 × 0.5 = 50, and green by alpha alone, 200 × 1 × 0.5 = 100.
  g.color1 = g.color2 = {0.5f, 1, 0, 0.5f};
  const uint32_t got = ApplyGradient(Solid(2, 2, Argb(255, 200, 200, 200)), g).At(0, 0);
  EXPECT_NEAR(A(got), 128, 1);
  EXPECT_NEAR(R(got), 50, 1);
  EXPECT_NEAR(G(got), 100, 1);
  EXPECT_EQ(B(got), 0);
}

TEST(LightEffect, BrightensWithinAlpha) {
  // Light adds a share of the pixel's own colour: red 100 + 100 × 0.5 = 150, while green would
  // reach 300 and stops at 255. In the next line red would double to 160 but stops at its alpha,
  // 100.
  EXPECT_EQ(ApplyLight(Solid(1, 1, Argb(255, 100, 200, 40)), {0.5f, 0.5f, 1, 0}).At(0, 0), Argb(255, 150, 255, 80));
  EXPECT_EQ(ApplyLight(Solid(1, 1, Argb(100, 80, 10, 0)), {1, 1, 1, 0}).At(0, 0), Argb(100, 100, 20, 0));
}

TEST(WaveEffect, ZeroAmplitudeCopiesAndEdgesClamp) {
  const Image photo = Photo(12, 6, 3);
  Image out(12, 6);
  ApplyWave(photo, out, 0, 3, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(out.At(x, y), photo.At(x, y));
  // A whole-pixel shift right by 2 on every row (a quarter phase, no waves).
  ApplyWave(photo, out, 2, 0, 0.25f);
  // Each pixel reads from two columns to its left, so column 5 shows column 3. Columns 0 and 1
  // would read before the picture and repeat its first column.
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(out.At(0, y), photo.At(0, y));
    EXPECT_EQ(out.At(1, y), photo.At(0, y));
    EXPECT_EQ(out.At(5, y), photo.At(3, y));
  }
}

}  // namespace
}  // namespace engine
