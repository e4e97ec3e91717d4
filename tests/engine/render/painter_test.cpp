/*
 * Draws pictures, rectangles, particles and lines into small images in memory, then checks single
 * pixels or compares whole frames with a second path or with pixman. A Renderer2D carries what
 * outlasts a draw: the cache, lights, global floats and the log. A Painter ties it to one target
 * and may hold back a clear until a later draw, a call to Target() or its own end, which is why
 * many tests use a temporary painter or a block before they read pixels. EndFrame() moves the
 * cache on, so tests of repeated draws must call it between frames. Expected colours are
 * premultiplied, and small tolerances cover rounding.
 */
#include "engine/render/Painter.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"

namespace engine {
namespace {

using namespace engine::test;

// The pivot is the top left corner, so x and y are where that corner lands in the target. A quad
// left at its default pivot is placed by its centre instead, which the rotation tests use.
Quad At(float x, float y, float w, float h) {
  Quad q;
  q.size = {w, h};
  q.pivot = {0, 0};
  q.transform = Affine::Translate(x, y);
  return q;
}

TEST(Painter, ClearWritesThePremultipliedColour) {
  Renderer2D r;
  Image target(3, 2);
  // Red becomes 1 × 0.5 × 255 ≈ 128 and green 0.5 × 0.5 × 255 ≈ 64. The temporary painter ends
  // with this statement, which writes the waiting clear before the pixel is read.
  Painter(r, target).Clear({1, 0.5f, 0, 0.5f});
  EXPECT_EQ(target.At(2, 1), Argb(128, 128, 64, 0));
}

TEST(Painter, ScaleOneAtWholePixelsCopiesTheSourceExactly) {
  Renderer2D r;
  const ImagePtr photo = Share(Photo(8, 6));
  Image target = Solid(12, 10, Argb(255, 0, 0, 0));
  Painter(r, target).DrawImage(photo, At(3, 2, 8, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(target.At(x + 3, y + 2), photo->At(x, y)) << x << "," << y;
  // The picture covers x 3 to 10 and y 2 to 7, so these two pixels lie just left of it and just
  // past its lower right corner.
  EXPECT_EQ(target.At(2, 2), Argb(255, 0, 0, 0));
  EXPECT_EQ(target.At(11, 8), Argb(255, 0, 0, 0));
}

// Tint, alpha and blend against a known background: the arithmetic every
// coloured image, faded group and particle relies on.
TEST(Painter, TintAlphaAndBlendCombineWithTheBackground) {
  struct Case {
    const char* name;
    uint32_t source;
    Color tint;
    float alpha;
    BlendMode blend;
    uint32_t expected;  // over a background of Argb(255, 100, 100, 100)
  };
  // "Over" keeps the background's share: at half alpha red is 200 × 0.5 + 100 × 0.5 = 150. The
  // translucent source is premultiplied already, so its red is added whole, 128 + 100 × 127 / 255
  // ≈ 178. Additive keeps the full background and stops at 255, as blue does with 200 + 100.
  const Case cases[] = {
      {"opaque white over", Argb(255, 200, 40, 0), Color::White(), 1, BlendMode::Normal, Argb(255, 200, 40, 0)},
      {"half alpha", Argb(255, 200, 40, 0), Color::White(), 0.5f, BlendMode::Normal, Argb(255, 150, 70, 50)},
      {"tinted red channel", Argb(255, 200, 200, 200), {0.5f, 1, 0, 1}, 1, BlendMode::Normal, Argb(255, 100, 200, 0)},
      {"tinted and faded", Argb(255, 200, 200, 200), {0.5f, 1, 0, 0.5f}, 1, BlendMode::Normal, Argb(255, 100, 150, 50)},
      {"translucent source", Argb(128, 128, 0, 0), Color::White(), 1, BlendMode::Normal, Argb(255, 178, 50, 50)},
      {"additive", Argb(255, 100, 20, 200), Color::White(), 1, BlendMode::Additive, Argb(255, 200, 120, 255)},
      {"additive tinted", Argb(255, 200, 200, 200), {1, 0.5f, 0, 1}, 1, BlendMode::Additive, Argb(255, 255, 200, 100)},
  };
  for (const Case& c : cases) {
    Renderer2D r;
    Image target = Solid(4, 4, Argb(255, 100, 100, 100));
    DrawOptions o;
    o.tint = c.tint;
    o.alpha = c.alpha;
    o.blend = c.blend;
    Painter(r, target).DrawImage(Share(Solid(2, 2, c.source)), At(1, 1, 2, 2), o);
    const uint32_t got = target.At(1, 1), want = c.expected;
    EXPECT_NEAR(A(got), A(want), 1) << c.name;
    EXPECT_NEAR(R(got), R(want), 1) << c.name;
    EXPECT_NEAR(G(got), G(want), 1) << c.name;
    EXPECT_NEAR(B(got), B(want), 1) << c.name;
    EXPECT_EQ(target.At(0, 0), Argb(255, 100, 100, 100)) << c.name << ": drew outside the quad";
  }
}

TEST(Painter, OpaqueFastPathLeavesEverythingOutsideTheQuad) {
  Renderer2D r;
  Image target = Solid(20, 20, Argb(255, 9, 9, 9));
  Quad q = At(4.4f, 5.6f, 7, 3);  // scaled and off the pixel grid
  // The far edges are 4.4 + 9.5 = 13.9 and 5.6 + 4.2 = 9.8, which round to 14 and 10. Those are
  // the first pixels outside, so 13 and 9 are the last ones drawn.
  q.size = {9.5f, 4.2f};
  Painter(r, target).DrawImage(Share(Photo(7, 3)), q);
  // Edges land on rounded pixels: x 4..13, y 6..9.
  EXPECT_EQ(target.At(3, 7), Argb(255, 9, 9, 9));
  EXPECT_EQ(target.At(14, 7), Argb(255, 9, 9, 9));
  EXPECT_EQ(target.At(8, 5), Argb(255, 9, 9, 9));
  EXPECT_EQ(target.At(8, 10), Argb(255, 9, 9, 9));
  EXPECT_NE(target.At(4, 6), Argb(255, 9, 9, 9));
  EXPECT_NE(target.At(13, 9), Argb(255, 9, 9, 9));
}

// The pre-scaled copy kicks in from the second frame a scale repeats; the
// picture must not change when it does.
TEST(Painter, RepeatedScaleDrawsTheSameFromItsCachedCopy) {
  const ImagePtr photo = Share(Photo(64, 48, 5));
  const ImagePtr sprite = Share(SoftDisc(40));
  // One strong reduction, one slight one and one enlargement. Each gets a renderer of its own, so
  // its first frame starts with an empty cache.
  for (float scale : {0.3f, 0.9f, 1.37f}) {
    Renderer2D r;
    std::vector<Image> frames;
    for (int frame = 0; frame < 3; ++frame) {
      Image target = Solid(100, 80, Argb(255, 20, 30, 40));
      Painter p(r, target);
      Quad q = At(3.25f, 7.5f, 64 * scale, 48 * scale);
      p.DrawImage(photo, q);
      DrawOptions tinted;
      tinted.tint = {1, 0.5f, 0.25f, 0.8f};
      p.DrawImage(sprite, At(40.7f, 20.2f, 40 * scale, 40 * scale), tinted);
      frames.push_back(target);
      r.EndFrame();
    }
    // Without this the comparisons below would also pass if no copy were ever kept.
    EXPECT_GT(r.Cache().Entries(), 0u);
    EXPECT_LE(MaxDiff(frames[0], frames[1]), 1) << "scale " << scale;
    EXPECT_LE(MaxDiff(frames[0], frames[2]), 1) << "scale " << scale;
  }
}

// A pulsing picture is drawn at a few sizes over and over. Copies past the
// budget are made again for each draw (or, opaque and reduced, not made at
// all) instead of held, and every frame comes out as it does with all of them
// held, faded or not, enlarged or reduced.
TEST(Painter, PreScaledCopiesPastTheirBudgetAreRemadeWithTheSamePixels) {
  // 1.02 comes up twice in a cycle, so four frames use three sizes. Twelve frames go round three
  // times, which gives each size repeats that can be drawn from a held copy.
  const float pulse[] = {1.0f, 1.02f, 1.05f, 1.02f};
  for (int side : {64, 96})
    for (float alpha : {1.0f, 0.6f}) {
      const ImagePtr photo = Share(Photo(side, side * 3 / 4, 5));
      Renderer2D held, bounded;
      // At 1.02 the picture is 65.28 × 48.96, about 66 × 50 pixels of four bytes: 13,200 bytes.
      // The three sizes of the pulse cannot be held together within that.
      bounded.Cache().maxHeldScaledBytes = size_t(66) * 50 * 4;  // about one copy
      for (int frame = 0; frame < 12; ++frame) {
        const float s = pulse[frame % 4];
        Image a = Solid(100, 80, Argb(255, 20, 30, 40)), b = a;
        DrawOptions o;
        o.tint = {1, 1, 1, alpha};
        Painter(held, a).DrawImage(photo, At(3.25f, 7.5f, 64 * s, 48 * s), o);
        Painter(bounded, b).DrawImage(photo, At(3.25f, 7.5f, 64 * s, 48 * s), o);
        ASSERT_EQ(MaxDiff(a, b), 0) << "side " << side << ", alpha " << alpha << ", frame " << frame;
        held.EndFrame();
        bounded.EndFrame();
      }
      // Shows that the budget really was too small for what the other renderer holds, so the equal
      // frames above cover the case of copies that had to be done without.
      EXPECT_GT(held.Cache().Bytes(), bounded.Cache().maxHeldScaledBytes);
      EXPECT_LE(bounded.Cache().Bytes(), bounded.Cache().maxHeldScaledBytes);
    }
}

// A picture pulsing past the target's edges, box-filtered or bilinear, faded
// or not: its copies hold only the pixels on the target, and each frame drawn
// from them is the frame drawn directly (a faded copy is rounded twice,
// within two levels).
TEST(Painter, PreScaledCopiesHoldOnlyWhatFallsOnTheTarget) {
  const ImagePtr photo = Share(Photo(192, 150, 7));
  const float pulse[] = {1.0f, 1.04f, 1.08f};
  // The scales from 0.62 stay below about 0.67, where the box filter works. Those from 0.8 run up
  // to about 0.86 and are drawn bilinear.
  for (float base : {0.62f, 0.8f})
    for (float alpha : {1.0f, 0.7f}) {
      Renderer2D r;
      std::vector<Image> first(3);
      for (int frame = 0; frame < 9; ++frame) {
        const float s = base * pulse[frame % 3];
        Image target = Solid(100, 80, Argb(255, 20, 30, 40));
        DrawOptions o;
        o.tint = {1, 1, 1, alpha};
        // Even at the smallest scale the picture is 119 × 93 pixels and starts near (47, 42), so
        // it runs off the right and bottom of the 100 × 80 target.
        Quad q = At(47.3f, 41.6f, 192 * s, 150 * s);
        Painter(r, target).DrawImage(photo, q, o);
        // The first round stores one frame for each scale. Later rounds are compared with the
        // frame of the same scale, which is why the index is taken modulo 3.
        if (frame < 3)
          first[frame] = target;
        else
          ASSERT_LE(MaxDiff(target, first[frame % 3]), alpha < 1 ? 2 : 0) << "scale " << s << ", alpha " << alpha;
        r.EndFrame();
      }
      EXPECT_GT(r.Cache().Bytes(), 0u) << "scale " << base;
      // Three copies as large as the target are the most allowed, 96,000 bytes. Whole copies would
      // take over 140,000 bytes at the smaller base scale, so holding the hidden parts would fail
      // here.
      EXPECT_LE(r.Cache().Bytes(), size_t(3) * 100 * 80 * 4) << "scale " << base;
    }
}

TEST(Painter, SourceRectangleAndYUpPickAndOrientThePixels) {
  Renderer2D r;
  const ImagePtr photo = Share(Photo(16, 16, 4));
  Image down(4, 4), up(4, 4);
  Quad q = At(0, 0, 4, 4);
  // A 4 × 4 part drawn at 4 × 4 pixels is at scale one, so the upright results must equal the
  // picture's pixels exactly.
  q.source = {8, 4, 4, 4};
  Painter(r, down).DrawImage(photo, q);
  // y-up local space with a transform that flips y back to the screen.
  Quad u = q;
  // Local y 0 lands at 4 and local y 4 at 0, so the quad covers the same pixels but upside down:
  // target row 0 shows picture row 7.
  u.transform = Affine::Translate(0, 4) * Affine::Scale(1, -1);
  Painter(r, up).DrawImage(photo, u);
  // Now the picture's top belongs to the quad's high y. That turn and the one in the transform
  // cancel out, and the picture stands upright again.
  u.yUp = true;
  Image upright(4, 4);
  Painter(r, upright).DrawImage(photo, u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      ASSERT_EQ(down.At(x, y), photo->At(8 + x, 4 + y));
      ASSERT_EQ(upright.At(x, y), photo->At(8 + x, 4 + y)) << "y-up quad drawn upside down";
      ASSERT_NEAR(G(up.At(x, y)), G(photo->At(8 + x, 7 - y)), 1) << "flip without yUp mirrors";
    }
}

TEST(Painter, RotationTurnsClockwiseAboutThePivot) {
  Renderer2D r;
  // Left half red, right half blue: turned 90° the red half lands on top.
  Image two(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) two.Row(y)[x] = x < 10 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
  Image target = Solid(40, 40, Argb(255, 0, 0, 0));
  Quad q;
  q.size = {20, 20};
  // The default pivot puts the picture's centre at (20, 20), covering 10 to 29 both ways. A
  // clockwise quarter turn takes its left side to the top, so the probes sit 7 pixels above and
  // below the centre.
  q.transform = Affine::Translate(20, 20) * Affine::Rotate(90);
  Painter(r, target).DrawImage(Share(two), q);
  EXPECT_GT(R(target.At(20, 13)), 200);
  EXPECT_GT(B(target.At(20, 27)), 200);
  EXPECT_EQ(target.At(5, 5), Argb(255, 0, 0, 0));
}

// Probes at the quarter points of a 40 × 40 quad, in display terms.
struct FillCase {
  const char* name;
  FillMethod method;
  // The meaning depends on the method. In these cases 0 is left for horizontal, bottom for
  // vertical, radial 180 and radial 360, and bottom left for radial 90. 1 is right, top, or left
  // for radial 180, and 2 is top for radial 360 or top right for radial 90.
  int origin;
  // The direction is the one seen on the display. Clockwise from the bottom goes to the left
  // first, so a quarter of a full circle shows the lower left part.
  bool clockwise;
  float amount;
  std::vector<std::pair<Vec2, bool>> probes;  // (u, v) in 0..1 → drawn?
};

TEST(Painter, FillMethodsShowTheRightPart) {
  const FillCase cases[] = {
      {"horizontal from left", FillMethod::Horizontal, 0, true, 0.5f, {{{0.25f, 0.5f}, true}, {{0.75f, 0.5f}, false}}},
      {"horizontal from right", FillMethod::Horizontal, 1, true, 0.25f, {{{0.9f, 0.5f}, true}, {{0.6f, 0.5f}, false}}},
      {"vertical from bottom", FillMethod::Vertical, 0, true, 0.5f, {{{0.5f, 0.75f}, true}, {{0.5f, 0.25f}, false}}},
      {"vertical from top", FillMethod::Vertical, 1, true, 0.5f, {{{0.5f, 0.25f}, true}, {{0.5f, 0.75f}, false}}},
      {"radial 360 bottom clockwise quarter",
       FillMethod::Radial360,
       0,
       true,
       0.25f,
       {{{0.25f, 0.75f}, true}, {{0.75f, 0.75f}, false}, {{0.25f, 0.25f}, false}}},
      {"radial 360 bottom anticlockwise quarter",
       FillMethod::Radial360,
       0,
       false,
       0.25f,
       {{{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, false}}},
      {"radial 360 top clockwise half",
       FillMethod::Radial360,
       2,
       true,
       0.5f,
       {{{0.75f, 0.5f}, true}, {{0.25f, 0.5f}, false}}},
      {"radial 180 bottom clockwise half",
       FillMethod::Radial180,
       0,
       true,
       0.5f,
       {{{0.25f, 0.6f}, true}, {{0.75f, 0.6f}, false}}},
      {"radial 180 left clockwise half",
       FillMethod::Radial180,
       1,
       true,
       0.5f,
       {{{0.5f, 0.25f}, true}, {{0.5f, 0.75f}, false}}},
      {"radial 90 bottom-left clockwise half",
       FillMethod::Radial90,
       0,
       true,
       0.5f,
       {{{0.2f, 0.4f}, true}, {{0.6f, 0.8f}, false}}},
      {"radial 90 top-right anticlockwise half",
       FillMethod::Radial90,
       2,
       false,
       0.5f,
       {{{0.4f, 0.2f}, true}, {{0.8f, 0.6f}, false}}},
      {"radial amount zero draws nothing",
       FillMethod::Radial360,
       0,
       true,
       0,
       {{{0.25f, 0.75f}, false}, {{0.75f, 0.25f}, false}}},
  };
  // The two rounds share the same probes: a quad with y up must show the same part on the display
  // as one with y down, so "bottom" may not follow the local axis.
  for (bool yUp : {false, true}) {
    for (const FillCase& c : cases) {
      Renderer2D r;
      Image target = Solid(60, 60, Argb(255, 0, 0, 0));
      Quad q = At(10, 10, 40, 40);
      if (yUp) {
        q.yUp = true;
        q.pivot = {0, 0};
        // Local y 0 to 40 lands on 50 to 10, the same square that At() gives. Only the direction
        // of the local axis changes.
        q.transform = Affine::Translate(10, 50) * Affine::Scale(1, -1);
      }
      DrawOptions o;
      o.fill = Fill{c.method, c.amount, c.origin, c.clockwise};
      Painter(r, target).FillRect(q, {1, 1, 1, 1}, o);
      for (const auto& [uv, drawn] : c.probes) {
        // Turns a fraction of the quad into a target pixel: 0.25 becomes 10 + 0.25 × 40 = 20. v
        // counts down from the top in both rounds.
        const uint32_t px = target.At(int(10 + uv.x * 40), int(10 + uv.y * 40));
        EXPECT_EQ(R(px) > 128, drawn) << c.name << (yUp ? " (y up)" : "") << " at " << uv.x << "," << uv.y;
      }
    }
  }
}

TEST(Painter, TintedRadialFillKeepsTheTint) {
  Renderer2D r;
  Image target = Solid(40, 40, Argb(255, 0, 0, 0));
  DrawOptions o;
  // Half a circle clockwise from the bottom is the left half, so x 10 is drawn and x 30 is not.
  o.fill = Fill{FillMethod::Radial360, 0.5f, 0, true};
  o.tint = {1, 0, 0, 1};
  Painter(r, target).DrawImage(Share(Solid(4, 4, Argb(255, 255, 255, 255))), At(0, 0, 40, 40), o);
  EXPECT_EQ(target.At(10, 20), Argb(255, 255, 0, 0));
  EXPECT_EQ(target.At(30, 20), Argb(255, 0, 0, 0));
}

TEST(Painter, MaterialShadersChangeHowImagesDraw) {
  Renderer2D r;
  // The light adds its colour times 0.5 to the picture's own: red 100 × (1 + 0.5) = 150, green 100
  // × (1 + 0.5 × 0.5) = 125, and blue stays at 100. Only the case with the light shader may show
  // this, although the lights are set for the others too.
  r.SetLights({{{1, 0.5f, 0, 1}, 0.5f}});
  const ImagePtr img = Share(Solid(2, 2, Argb(255, 100, 100, 100)));
  struct Case {
    const char* shader;
    std::function<void(Material&)> setUp;
    uint32_t expected;  // over black
  } cases[] = {
      {"default", [](Material&) {}, Argb(255, 100, 100, 100)},
      {"GrayscaleEffect", [](Material&) {}, Argb(255, 100, 100, 100)},
      {"Light", [](Material&) {}, Argb(255, 150, 125, 100)},
      {"Mobile/Particles/Additive",
       [](Material& m) {
         // The shader doubles this tint, so 0.5 leaves a channel as it is and 0.25 halves it:
         // green falls from 100 to 50.
         m.SetColor("_TintColor", {0.5f, 0.25f, 0.5f, 0.5f});
       },
       Argb(255, 100, 50, 100)},
      {"Mobile/Particles/Alpha Blended",
       [](Material& m) {
         // Doubled, the colour is neutral and alpha is 0.5, which leaves 50 of the grey 100 over
         // black.
         m.SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.25f});
       },
       Argb(255, 50, 50, 50)},
  };
  for (auto& c : cases) {
    Material m("m", c.shader);
    c.setUp(m);
    Image target = Solid(2, 2, Argb(255, 0, 0, 0));
    DrawOptions o;
    o.material = &m;
    Painter(r, target).DrawImage(img, At(0, 0, 2, 2), o);
    EXPECT_NEAR(R(target.At(0, 0)), R(c.expected), 1) << c.shader;
    EXPECT_NEAR(G(target.At(0, 0)), G(c.expected), 1) << c.shader;
    EXPECT_NEAR(B(target.At(0, 0)), B(c.expected), 1) << c.shader;
  }
}

// The soft additive particle shader screens what it draws onto the target,
// target + drawn × (1 − target) per channel, so a glow brightens without
// burning out; the shader has no "_TintColor". Every way a draw may go gives it.
TEST(Painter, SoftAdditiveShaderScreensOntoTheTarget) {
  std::vector<std::string> log;
  Renderer2D r([&](const std::string& line) { log.push_back(line); });
  Material m("glow", "Particles/Additive (Soft)");
  // A red tint here would keep green and blue at the background's 100 if the shader used it. The
  // expected green of 112 shows that it is ignored.
  m.SetColor("_TintColor", {1, 0, 0, 1});
  // A coloured picture at half alpha: drawn 100, 20, 0 (premultiplied, alpha
  // 128) over 100 grey gives 100 + 100 × 155 / 255 and so on, where "over"
  // would give 150, 70, 50 and adding 200, 120, 100.
  const Color half{1, 1, 1, 0.5f};
  const uint32_t expected = Argb(255, 161, 112, 100);
  const ImagePtr picture = Share(Solid(4, 4, Argb(255, 200, 40, 0)));
  DrawOptions o;
  o.material = &m;
  o.tint = half;
  Quad turned = At(0, 0, 4, 4);
  turned.pivot = {0.5f, 0.5f};
  // The scale of 2.5 makes the picture 10 pixels wide about (10, 10). The probed centre is well
  // inside it, away from the soft edges.
  turned.transform = Affine::Translate(10, 10) * Affine::Rotate(30) * Affine::Scale(2.5, 2.5);
  ParticleStyle particles;
  particles.material = &m;
  particles.minSizePixels = 6;  // x 7 to 12: the four-pixel and the one-pixel loops
  struct Case {
    const char* path;
    std::function<void(Painter&)> draw;
    std::vector<std::pair<int, int>> at;
  } cases[] = {
      {"picture at scale 1", [&](Painter& p) { p.DrawImage(picture, At(8, 8, 4, 4), o); }, {{9, 9}}},
      {"picture turned and scaled", [&](Painter& p) { p.DrawImage(picture, turned, o); }, {{10, 10}}},
      {"rectangle", [&](Painter& p) { p.FillRect(At(8, 8, 4, 4), {200 / 255.0f, 40 / 255.0f, 0, 1}, o); }, {{9, 9}}},
      {"particles",
       [&](Painter& p) {
         // A size of 0.1 is raised to the style's minimum of 6 pixels. Of the columns 7 to 12, the
         // probe at 8 falls among the first four and the one at 12 among the two left over.
         const std::vector<Particle> ps = {{{10, 10}, 0.1f, 0, half}};
         p.DrawParticles(ps, picture, particles);
       },
       {{8, 10}, {12, 10}}},
  };
  for (const Case& c : cases) {
    Image target = Solid(20, 20, Argb(255, 100, 100, 100));
    Painter p(r, target);
    c.draw(p);
    for (auto [x, y] : c.at) {
      const uint32_t got = target.At(x, y);
      EXPECT_NEAR(R(got), R(expected), 2) << c.path << " at " << x << "," << y;
      EXPECT_NEAR(G(got), G(expected), 2) << c.path << " at " << x << "," << y;
      EXPECT_NEAR(B(got), B(expected), 2) << c.path << " at " << x << "," << y;
      EXPECT_EQ(A(got), 255) << c.path;
    }
    EXPECT_EQ(target.At(0, 0), Argb(255, 100, 100, 100)) << c.path;
  }
  // An unknown shader would have been logged, so an empty log shows that this one is recognised.
  // The message is built only on failure, so front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST(Painter, LightFallsOnAPlainRectangleAsOnAPicture) {
  Renderer2D r;
  r.SetLights({{{1, 0.5f, 0, 1}, 0.5f}});
  Material lit("m", "Light");
  DrawOptions o;
  o.material = &lit;
  Image rect = Solid(2, 2, Argb(255, 0, 0, 0));
  Painter(r, rect).FillRect(At(0, 0, 2, 2), {100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1}, o);
  Image picture = Solid(2, 2, Argb(255, 0, 0, 0));
  Painter(r, picture).DrawImage(Share(Solid(2, 2, Argb(255, 100, 100, 100))), At(0, 0, 2, 2), o);
  EXPECT_NEAR(R(rect.At(0, 0)), R(picture.At(0, 0)), 1);
  EXPECT_NEAR(G(rect.At(0, 0)), G(picture.At(0, 0)), 1);
  // The two checks above would also pass if neither draw were lit. This one fixes the value
  // itself: 100 × (1 + 0.5) = 150.
  EXPECT_NEAR(R(rect.At(0, 0)), 150, 1);
}

TEST(Painter, GrayscaleMaterialFollowsItsEffectAmount) {
  Renderer2D r;
  const ImagePtr img = Share(Solid(2, 2, Argb(255, 200, 0, 0)));
  Material m("GrayscaleEffect", "GrayscaleEffect");
  // One above the largest channel value, so the first comparison holds for whatever red comes
  // first. After that red must fall strictly with each amount, which a cached result that ignores
  // the amount would break.
  int previousRed = 256;
  for (float amount : {0.0f, 0.5f, 1.0f}) {
    m.SetFloat("_EffectAmount", amount);
    Image target(2, 2);
    DrawOptions o;
    o.material = &m;
    Painter(r, target).DrawImage(img, At(0, 0, 2, 2), o);
    const uint32_t px = target.At(1, 1);
    EXPECT_LT(R(px), previousRed);
    previousRed = R(px);
    if (amount == 1) {
      EXPECT_EQ(R(px), G(px));
    }
    if (amount == 0) {
      EXPECT_EQ(px, Argb(255, 200, 0, 0));
    }
  }
}

TEST(Painter, UnknownShaderDrawsAsDefaultAndIsLoggedOnce) {
  std::vector<std::string> log;
  Renderer2D r([&](const std::string& line) { log.push_back(line); });
  Material m("odd", "Custom/Nowhere");
  DrawOptions o;
  o.material = &m;
  o.tint = {1, 0, 0, 1};
  const ImagePtr img = Share(Solid(2, 2, Argb(255, 255, 255, 255)));
  Image target(2, 2);
  // Each draw has a new painter but the same renderer, so the note of which shaders were already
  // reported has to live in the renderer.
  for (int i = 0; i < 3; ++i) Painter(r, target).DrawImage(img, At(0, 0, 2, 2), o);
  EXPECT_EQ(target.At(0, 0), Argb(255, 255, 0, 0));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Custom/Nowhere"), std::string::npos);
}

TEST(Painter, EffectsAreComputedOncePerSourceAndParameters) {
  Renderer2D r;
  const ImagePtr img = Share(Photo(10, 10));
  GradientEffect g;
  g.rotation = 30;
  const ImagePtr a = r.Gradient(img, g);
  // Compares pointers and not pixels: the second request must return the very same image. After
  // the small change of angle below it must be another one.
  EXPECT_EQ(r.Gradient(img, g), a);
  g.rotation = 31;
  EXPECT_NE(r.Gradient(img, g), a);
  g.enabled = false;
  // A disabled effect hands back the source picture itself and makes no copy.
  EXPECT_EQ(r.Gradient(img, g), img);
  const ToneEffect sepia{true, ToneMode::Sepia, 0.5f};
  // The parameters are compared by value. The mode and factor find the stored copy again, but the
  // next check shows that the source is known by its identity and not by its pixels.
  EXPECT_EQ(r.Tone(img, sepia), r.Tone(img, sepia));
  // Another picture, even with equal pixels, is another source.
  EXPECT_NE(r.Tone(Share(Photo(10, 10)), sepia), r.Tone(img, sepia));
}

TEST(Painter, CacheForgetsPicturesThatAreGone) {
  Renderer2D r;
  ImagePtr img = Share(Photo(10, 10));
  r.Tone(img, {true, ToneMode::Negative, 1});
  ASSERT_GT(r.Cache().Entries(), 0u);
  // This drops the test's only reference to the picture. The cached copy is made from it but must
  // not keep it alive, and EndFrame() then removes the entry.
  img.reset();
  r.EndFrame();
  EXPECT_EQ(r.Cache().Entries(), 0u);
}

// A tint that rounds to white draws as no tint does: the tint is applied
// after sampling, at the same points (a half-pixel slip differs by ~100).
TEST(Painter, TurnedPicturesDrawAlikeOnBothTransformPaths) {
  const ImagePtr photo = Share(Photo(50, 30, 3));
  for (double angle : {7.0, 90.0, 200.0}) {
    Renderer2D r;
    Image own = Solid(80, 80, Argb(255, 40, 40, 40)), lib = own;
    Quad q;
    q.size = {50, 30};
    // Uneven scales and a centre off the pixel grid mean that a shift or a swap of the axes
    // between the two paths shows up in the result.
    q.transform = Affine::Translate(40.3, 39.6) * Affine::Rotate(angle) * Affine::Scale(1.2, 0.9);
    Painter(r, own).DrawImage(photo, q);
    DrawOptions almostWhite;
    // 0.9999 × 255 is 254.97, which rounds to 255. The tint is not exactly white, though, so the
    // draw goes the way of a tinted one.
    almostWhite.tint = {0.9999f, 1, 1, 1};
    Painter(r, lib).DrawImage(photo, q, almostWhite);
    EXPECT_LE(MaxDiff(own, lib), 4) << "angle " << angle;
  }
}

TEST(Painter, AnimatedEffectKeepsOnlyTheCurrentCopy) {
  Renderer2D r;
  const ImagePtr photo = Share(Photo(100, 100));
  Image target(100, 100);
  for (int frame = 0; frame < 40; ++frame) {
    // The factor is new in each frame, so no copy is ever wanted again. Kept copies would add up
    // to forty pictures, while the check at the end allows two.
    const ToneEffect tone{true, ToneMode::Sepia, 0.2f + frame * 0.01f};
    DrawOptions o;
    o.tone = &tone;
    Painter(r, target).DrawImage(photo, At(0, 0, 100, 100), o);
    r.EndFrame();
  }
  EXPECT_LE(r.Cache().Bytes(), 2 * photo->pixels.size());
}

TEST(Painter, CacheStaysWithinItsByteBudgetDroppingTheOldestFirst) {
  Renderer2D r;
  // Room for three of the five toned pictures, at 100 × 100 pixels of four bytes each.
  r.Cache().maxBytes = 3 * 100 * 100 * 4;
  std::vector<ImagePtr> photos;
  // The vector keeps the five pictures alive to the end, so a copy can go only because of the
  // budget and not because its source is gone.
  for (int i = 0; i < 5; ++i) photos.push_back(Share(Photo(100, 100)));
  for (int i = 0; i < 5; ++i) {
    r.Tone(photos[i], {true, ToneMode::Negative, 1});
    r.EndFrame();
  }
  EXPECT_LE(r.Cache().Bytes(), r.Cache().maxBytes);
  const ImagePtr newest = r.Tone(photos[4], {true, ToneMode::Negative, 1});
  // The key must list the parameters as Tone() stores them, first the mode and then the factor.
  // Another order would find nothing.
  EXPECT_EQ(r.Cache().Find({photos[4].get(), ImageCache::Kind::Tone, {double(ToneMode::Negative), 1.0}}, photos[4]),
            newest);
  EXPECT_EQ(r.Cache().Find({photos[0].get(), ImageCache::Kind::Tone, {double(ToneMode::Negative), 1.0}}, photos[0]),
            nullptr);
}

TEST(Painter, UvRectangleCountsUpFromTheBottom) {
  const Image img(200, 100);
  EXPECT_EQ(SourceFromUv({0, 0, 1, 1}, img), (Rect{0, 0, 200, 100}));
  // v and height count from the bottom, so the top of this part is at 1 - (0 + 0.25) = 0.75 of the
  // height, which is row 75.
  EXPECT_EQ(SourceFromUv({0.5f, 0, 0.5f, 0.25f}, img), (Rect{100, 75, 100, 25}));
}

TEST(Painter, ClipRectangleBoundsEveryKindOfDraw) {
  const ImagePtr photo = Share(Photo(30, 30));
  // The particle covers about 3 to 27 both ways and the line, 30 wide below, covers the whole
  // target. Like the other draws they reach past the clip on each side, so a side that is not
  // clipped shows.
  const std::vector<Particle> particles = {{{15, 15}, 24, 0, Color::White()}};
  const std::vector<Vec2> line = {{0, 15}, {30, 15}};
  struct Case {
    const char* name;
    std::function<void(Painter&)> draw;
  } cases[] = {
      {"scale one", [&](Painter& p) { p.DrawImage(photo, At(0, 0, 30, 30)); }},
      {"scaled", [&](Painter& p) { p.DrawImage(photo, At(0, 0, 30.5f, 30.5f)); }},
      {"turned",
       [&](Painter& p) {
         Quad q;
         q.size = {30, 30};
         q.transform = Affine::Translate(15, 15) * Affine::Rotate(10) * Affine::Scale(1.3, 1.3);
         p.DrawImage(photo, q);
       }},
      {"radial fill",
       [&](Painter& p) {
         DrawOptions o;
         o.fill = Fill{FillMethod::Radial360, 0.9f, 0, true};
         p.DrawImage(photo, At(0, 0, 30, 30), o);
       }},
      {"solid", [&](Painter& p) { p.FillRect(At(0, 0, 30, 30), Color::White()); }},
      {"particles",
       [&](Painter& p) {
         ParticleStyle style;
         p.DrawParticles(particles, photo, style);
       }},
      {"line",
       [&](Painter& p) {
         LineStyle style;
         style.width = 30;
         p.DrawLine(line, style);
       }},
  };
  for (const Case& c : cases) {
    Renderer2D r;
    Image target(30, 30);
    Painter p(r, target);
    // Given as x, y, width and height: columns 10 to 21 and rows 8 to 17 may be drawn.
    p.SetClipRect({10, 8, 12, 10});
    c.draw(p);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= 10 && x < 22 && y >= 8 && y < 18;
        if (!inside) {
          ASSERT_EQ(target.At(x, y), 0u) << c.name << " drew at " << x << "," << y;
        }
      }
    // Guards against a clip that stops everything, which the loop above would accept.
    EXPECT_NE(target.At(15, 12), 0u) << c.name;
  }
}

// Six pixels wide, so both the four-pixel and the single-pixel loops draw.
TEST(Painter, ParticlesHonourMinimumSizeAndBlend) {
  struct Case {
    const char* shader;
    int centre, edge;  // red expected where two particles overlap, and where one lies
  } cases[] = {
      {"Mobile/Particles/Additive", 10 + 63 + 63, 10 + 63 + 63},
      // Quarter-alpha grey over dark grey, twice: 10 → 71 → 117.
      {"Mobile/Particles/Alpha Blended", 117, 117},
  };
  for (const Case& c : cases) {
    Renderer2D r;
    const ImagePtr sprite = Share(Solid(8, 8, Argb(255, 255, 255, 255)));
    Material m("p", c.shader);
    m.SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
    // The tint of 0.5 is neutral in both shaders, so the particle's own colour decides. A quarter
    // of white adds about 63 in each additive draw, while the other shader gets the quarter as
    // alpha.
    const Color colour = std::string(c.shader).find("Additive") != std::string::npos ? Color{0.25f, 0.25f, 0.25f, 1}
                                                                                     : Color{1, 1, 1, 0.25f};
    // Both particles lie on the same spot, so each probe receives both draws. Raised to 6 pixels
    // they cover x 7 to 12, which makes 6 and 13 the nearest pixels that must stay as they were.
    std::vector<Particle> ps = {{{10, 10}, 0.1f, 0, colour}, {{10, 10}, 0.1f, 0, colour}};
    ParticleStyle style;
    style.material = &m;
    style.minSizePixels = 6;
    Image target = Solid(20, 20, Argb(255, 10, 10, 10));
    Painter(r, target).DrawParticles(ps, sprite, style);
    EXPECT_NEAR(R(target.At(8, 10)), c.centre, 2) << c.shader;
    EXPECT_NEAR(R(target.At(12, 10)), c.edge, 2) << c.shader;
    EXPECT_EQ(A(target.At(12, 10)), 255) << c.shader;
    EXPECT_EQ(target.At(6, 10), Argb(255, 10, 10, 10)) << c.shader;
    EXPECT_EQ(target.At(13, 10), Argb(255, 10, 10, 10)) << c.shader;
  }
}

TEST(Painter, RotatedParticlesTurnTheirSprite) {
  Renderer2D r;
  Image bar(16, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) bar.Row(y)[x] = Argb(255, 255, 255, 255);
  Image sprite(16, 16);
  // A bar across the full width, rows 6 to 9. Without the turn, the probe left of the centre would
  // be filled and the one above it empty, the opposite of what is expected.
  for (int y = 6; y < 10; ++y)
    for (int x = 0; x < 16; ++x) sprite.Row(y)[x] = Argb(255, 255, 255, 255);
  std::vector<Particle> ps = {{{20, 20}, 16, 90, Color::White()}};
  ParticleStyle style;
  style.blend = BlendMode::Normal;
  Image target(40, 40);
  Painter(r, target).DrawParticles(ps, Share(sprite), style);
  EXPECT_GT(A(target.At(20, 14)), 200);  // the bar now stands upright
  EXPECT_LT(A(target.At(14, 20)), 50);
}

TEST(Painter, LineStrokesThroughItsPoints) {
  Renderer2D r;
  Image target(30, 30);
  // A corner and not a closed shape. (15, 15) lies on the straight way back from the last point to
  // the first, so a stroke that closed itself would colour it.
  const std::vector<Vec2> pts = {{5, 5}, {25, 5}, {25, 25}};
  LineStyle style;
  // Centred on y 5, a width of 3 covers 3.5 to 6.5. Row 5 lies fully inside, so its colour is
  // exact and not softened by an edge.
  style.width = 3;
  style.startColor = style.endColor = {0, 1, 0, 1};
  Painter(r, target).DrawLine(pts, style);
  EXPECT_EQ(target.At(15, 5), Argb(255, 0, 255, 0));
  EXPECT_EQ(target.At(25, 15), Argb(255, 0, 255, 0));
  EXPECT_EQ(target.At(15, 15), 0u);
}

TEST(Painter, RenderTargetDrawsIntoAnotherThroughAQuad) {
  Renderer2D r;
  Image texture(16, 16);
  Image screen = Solid(32, 32, Argb(255, 0, 0, 0));
  // A repeated scale may be served from a held copy from the second frame on. The colour changes
  // in that frame, so an old copy would show red where blue is due.
  for (int frame = 0; frame < 2; ++frame) {
    const uint32_t colour = frame == 0 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
    // The temporary painter ends here and writes its clear. If it still waited, the next draw
    // would read the texture's old pixels.
    Painter(r, texture).Clear({frame == 0 ? 1.0f : 0.0f, 0, frame == 0 ? 0.0f : 1.0f, 1});
    // Drawn the same way twice: a render target is never served from a cache.
    Painter(r, screen).DrawImage(texture, At(0, 0, 32, 32));
    r.EndFrame();
    EXPECT_EQ(screen.At(16, 16), colour) << "frame " << frame;
  }
}

// A clear waits for the next draw and is dropped when that draw covers the
// target opaquely. Each sequence must leave the pixels it leaves when every
// step is written at once (Target() writes what waits).
TEST(Painter, WaitingClearsEndAsIfWrittenAtOnce) {
  const ImagePtr photo = Share(Photo(60, 90, 6));
  const ImagePtr glow = Share(Solid(20, 20, Argb(0, 90, 0, 0)));  // colour without alpha: adds light
  const ImagePtr blank = Share(Solid(20, 20, 0));
  using Step = std::function<void(Painter&)>;
  const Step clear = [](Painter& p) { p.Clear({1, 0, 0, 1}); };
  const Step clearClear = [](Painter& p) { p.Clear({0, 0, 1, 0.5f}); };
  auto fill = [](Color c, BlendMode blend = BlendMode::Normal) {
    // Captures by value, because the step runs long after this function's arguments are gone.
    return Step([=](Painter& p) {
      DrawOptions o;
      o.blend = blend;
      p.FillRect(At(0, 0, 40, 60), c, o);
    });
  };
  auto draw = [](ImagePtr image, Quad q, float alpha = 1, BlendMode blend = BlendMode::Normal) {
    return Step([=](Painter& p) {
      DrawOptions o;
      o.alpha = alpha;
      o.blend = blend;
      p.DrawImage(image, q, o);
    });
  };
  Quad turned = At(20, 30, 60, 90);
  turned.transform = Affine::Translate(20, 30) * Affine::Rotate(3);
  // Reaches from (-3, -2) to (43, 64), past each edge of the 40 × 60 target, so no softened edge
  // falls on a target pixel.
  Quad clipped = At(-3, -2, 46, 66);
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"nothing after the clear", {clear}},
      {"photo over all of it", {clear, draw(photo, At(-2, -3, 46, 69))}},
      {"photo over a part", {clear, draw(photo, At(5, 4, 30, 45))}},
      {"faded photo over all", {clear, draw(photo, At(-2, -3, 46, 69), 0.5f)}},
      {"additive photo over all", {clear, draw(photo, At(-2, -3, 46, 69), 1, BlendMode::Additive)}},
      {"turned photo over all", {clear, draw(photo, turned)}},
      {"photo at scale one", {clear, draw(photo, At(-10, -15, 60, 90))}},
      {"opaque fill, then a faded photo", {clear, fill({0, 1, 0, 1}), draw(photo, At(-2, -3, 46, 69), 0.3f)}},
      {"opaque fill, then a part", {clearClear, fill({0, 0.5f, 1, 1}), draw(photo, At(5, 4, 30, 45))}},
      {"opaque fill, then all", {clear, fill({0, 1, 0, 1}), draw(photo, clipped)}},
      {"translucent fill", {clear, fill({0, 1, 0, 0.5f})}},
      {"additive fill", {clearClear, fill({0, 1, 0, 1}, BlendMode::Additive)}},
      {"blank picture", {clear, draw(blank, At(0, 0, 40, 60))}},
      {"light without alpha", {clear, draw(glow, At(0, 0, 40, 60), 1, BlendMode::Additive)}},
      {"a clear over a clear", {clear, draw(photo, At(5, 4, 30, 45)), clearClear}},
  };
  for (const Case& c : cases) {
    Renderer2D eager, lazy;
    // Both targets start with the same colour, which none of the clears uses. A clear that is
    // dropped when it was still needed leaves it visible.
    Image a = Solid(40, 60, Argb(255, 9, 99, 199)), b = a;
    {
      Painter p(eager, a);
      for (const Step& step : c.steps) {
        step(p);
        // Asking for the target forces out what waits, so this painter never carries a clear into
        // the next step. The other one may, and writes the last of it when its block ends.
        p.Target();
      }
    }
    {
      Painter p(lazy, b);
      for (const Step& step : c.steps) step(p);
    }
    EXPECT_EQ(MaxDiff(a, b), 0) << c.name;
  }
  // The glow is drawn, not taken for blank.
  Renderer2D r;
  Image dark = Solid(4, 4, Argb(255, 0, 0, 0));
  // The function is called on the spot to build the options. The glow adds its 90 of red although
  // its alpha is 0, so a test for blank pictures may not look at alpha alone.
  Painter(r, dark).DrawImage(glow, At(0, 0, 4, 4), [] {
    DrawOptions o;
    o.blend = BlendMode::Additive;
    return o;
  }());
  EXPECT_EQ(dark.At(1, 1), Argb(255, 90, 0, 0));
}

// A layer cleared to transparent and drawn again every frame, as a template
// camera's texture is: with its mask kept, the clear writes only the tiles a
// draw touched and the layer's composite draws only those. Each way of
// drawing moves between frames, so a tile a draw forgot to mark keeps its
// old pixels (in the layer) or loses its new ones (in the composite).
TEST(Painter, ATrackedLayerAndItsCompositeEqualAnUntrackedOne) {
  const ImagePtr photo = Share(Photo(40, 30, 3));
  const ImagePtr sprite = Share(Solid(6, 6, Argb(200, 200, 100, 0)));
  using Draw = std::function<void(Painter&, int frame)>;
  struct Case {
    const char* name;
    Draw draw;
  };
  const Case cases[] = {
      {"a picture at scale one", [&](Painter& p, int f) { p.DrawImage(photo, At(10 + 40 * f, 20, 40, 30)); }},
      {"a picture scaled", [&](Painter& p, int f) { p.DrawImage(photo, At(5 + 50 * f, 60, 70, 52)); }},
      {"a picture turned",
       [&](Painter& p, int f) {
         Quad q = At(0, 0, 40, 30);
         q.pivot = {0.5f, 0.5f};
         q.transform = Affine::Translate(40 + 60 * f, 100) * Affine::Rotate(10 + f);
         p.DrawImage(photo, q);
       }},
      {"a translucent fill", [&](Painter& p, int f) { p.FillRect(At(3 + 70 * f, 5, 33, 20), {0.2f, 0.9f, 0.4f, 0.6f}); }},
      {"a radial fill",
       [&](Painter& p, int f) {
         DrawOptions o;
         o.fill = Fill{FillMethod::Radial360, 0.6f, 0, true};
         p.DrawImage(photo, At(20 + 80 * f, 150, 40, 30), o);
       }},
      {"particles",
       [&](Painter& p, int f) {
         const Particle dots[] = {{{float(20 + 90 * f), 30}, 6}, {{float(150 - 90 * f), 170}, 6}};
         ParticleStyle style;
         style.blend = BlendMode::Normal;
         p.DrawParticles(dots, sprite, style);
       }},
      {"a line",
       [&](Painter& p, int f) {
         const Vec2 points[] = {{float(10 + 100 * f), 10}, {float(40 + 100 * f), 170}};
         LineStyle style;
         style.width = 3;
         p.DrawLine(points, style);
       }},
      {"pixels written through Target()", [&](Painter& p, int f) { p.Target().Row(7 + 100 * f)[150 - 120 * f] = 0xffffffffu; }},
  };
  for (const Case& c : cases) {
    Renderer2D tracked, plain;
    TileMask mask;
    // The mask starts with nothing marked, which is true of the new, fully transparent layer. From
    // then on a tile left unmarked must hold only transparent pixels, since both the clear and the
    // composite skip it.
    mask.SetNone(180, 190);
    Image layer(180, 190), reference(180, 190);
    // The second frame starts from the first one's pixels and marks, so its clear has something to
    // remove. The same mask must therefore be kept from frame to frame.
    for (int frame = 0; frame < 2; ++frame) {
      {
        Painter p(tracked, layer);
        // The mask has to be given before the clear, which reads the last frame's marks to know
        // what to erase. The block then ends the painter before the mask and the layer are used.
        p.TrackCoverage(&mask);
        p.Clear({0, 0, 0, 0});
        c.draw(p, frame);
      }
      {
        Painter p(plain, reference);
        p.Clear({0, 0, 0, 0});
        c.draw(p, frame);
      }
      ASSERT_EQ(MaxDiff(layer, reference), 0) << c.name << ", frame " << frame;
      Image over = Photo(180, 190, 9), expected = over;
      DrawOptions known;
      // Tells the draw which parts of the layer may hold anything. Only the tracked layer gets
      // this, and the plain one is composited whole for comparison.
      known.coverage = &mask;
      Painter(tracked, over).DrawImage(layer, At(0, 0, 180, 190), known);
      Painter(plain, expected).DrawImage(reference, At(0, 0, 180, 190));
      ASSERT_EQ(MaxDiff(over, expected), 0) << c.name << ", frame " << frame;
      // A part of it, elsewhere (a raw image's UV rectangle).
      Quad part = At(5, 9, 150, 170);
      // Layer pixel (13, 7) lands on (5, 9), a shift of -8 and +2. The mask counts in layer
      // pixels, so its tiles have to be moved and cut to this part before they bound the draw.
      part.source = {13, 7, 150, 170};
      Painter(tracked, over).DrawImage(layer, part, known);
      Painter(plain, expected).DrawImage(reference, part);
      ASSERT_EQ(MaxDiff(over, expected), 0) << c.name << ", a part, frame " << frame;
    }
  }
  // A small draw leaves most of the mask unmarked: the clear has less to do.
  Renderer2D r;
  TileMask mask;
  mask.SetNone(180, 190);
  Image layer(180, 190);
  {
    Painter p(r, layer);
    p.TrackCoverage(&mask);
    p.Clear({0, 0, 0, 0});
    p.DrawImage(photo, At(0, 0, 40, 30));
  }
  int area = 0;
  // Adding up the areas works only if the boxes do not overlap, so a tile reported twice would
  // raise the sum as well.
  for (const TileMask::Box& b : mask.Boxes({0, 0, 180, 190})) area += (b.x1 - b.x0) * (b.y1 - b.y0);
  // The 40 × 30 picture rounded out to whole tiles, which is 1,536 of the layer's 34,200 pixels.
  EXPECT_EQ(area, 48 * 32);
}

// Translucent fills (a flash over the screen) are drawn by our own loop:
// every pixel as pixman's solid "over" gives it, across widths that end
// inside a step of the loop and colours from nearly clear to opaque.
TEST(Painter, FillsOverTheTargetMatchPixmansOwn) {
  // An alpha of 0.004 is about one level of 255, the faintest fill that still has an effect, and
  // the fourth colour is fully opaque.
  const Color colours[] = {{1, 1, 1, 0.004f}, {1, 1, 1, 0.3f}, {0.2f, 0.7f, 0.9f, 0.55f}, {1, 0, 0.5f, 1}, {0, 0, 0, 0.8f}};
  const int widths[] = {1, 7, 8, 9, 23, 61};
  for (const Color& c : colours)
    for (int w : widths) {
      Renderer2D r;
      const Image under = Photo(70, 40, 5);
      Image ours = under, theirs = under;
      Painter(r, ours).FillRect(At(3, 2, float(w), 31), c);
      // Pixman takes premultiplied colours of 16 bits a channel, so each colour is multiplied by
      // alpha first: 0.2 × 0.55 × 65535 ≈ 7209.
      pixman_color_t pc{uint16_t(std::lround(c.r * c.a * 65535)), uint16_t(std::lround(c.g * c.a * 65535)),
                        uint16_t(std::lround(c.b * c.a * 65535)), uint16_t(std::lround(c.a * 65535))};
      pixman_image_t* solid = pixman_image_create_solid_fill(&pc);
      pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, theirs.width, theirs.height,
                                                     reinterpret_cast<uint32_t*>(theirs.pixels.data()), theirs.stride);
      pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 3, 2, w, 31);
      pixman_image_unref(solid);
      pixman_image_unref(dst);
      EXPECT_EQ(MaxDiff(ours, theirs), 0) << "alpha " << c.a << " width " << w;
    }
}

// Translucent pictures copied at scale one (frames, strips, a render
// texture) go through our own loop too: pixman's "over" to the pixel, for a
// part of the picture, at whole-pixel places that reach past the target.
TEST(Painter, PlainCopiesOverTheTargetMatchPixmansOwn) {
  Image picture(45, 33);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Clear pixels here and there, opaque rows across the middle.
      const int a = y >= 12 && y < 18 ? 255 : (x * 37 + y * 11) % 7 == 0 ? 0 : (x * 9 + y * 5) % 256;
      // Each colour is alpha times a fraction from 0 to 1, so no channel exceeds alpha and the
      // pixels are valid premultiplied ones.
      picture.Row(y)[x] = Argb(a, a * (x % 5) / 4, a * (y % 3) / 2, a);
    }
  const ImagePtr shared = Share(picture);
  const struct {
    float x, y;
    Rect source;
  } places[] = {{4, 3, {}}, {-6, -5, {}}, {30, 20, {}}, {7, 2, {5, 4, 21, 17}}, {-3, 9, {2, 0, 40, 33}}};
  for (const auto& at : places) {
    Renderer2D r;
    const Image under = Photo(60, 44, 4);
    Image ours = under, theirs = under;
    // An empty source means the whole picture. The size has to be filled in here because the quad
    // must match it for a copy at scale one.
    const Rect src = at.source.Empty() ? Rect{0, 0, 45, 33} : at.source;
    Quad q = At(at.x, at.y, src.width, src.height);
    q.source = at.source;
    Painter(r, ours).DrawImage(shared, q);
    // Gives pixman the part as a picture of its own: it starts at the part's first pixel and keeps
    // the full picture's stride. For {5, 4, 21, 17} that is four rows and 20 bytes in.
    pixman_image_t* from = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, int(src.width), int(src.height),
        reinterpret_cast<uint32_t*>(picture.pixels.data() + size_t(src.y) * picture.stride + size_t(src.x) * 4),
        picture.stride);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, theirs.width, theirs.height,
                                                   reinterpret_cast<uint32_t*>(theirs.pixels.data()), theirs.stride);
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, dst, 0, 0, 0, 0, int(at.x), int(at.y), int(src.width),
                             int(src.height));
    pixman_image_unref(from);
    pixman_image_unref(dst);
    EXPECT_EQ(MaxDiff(ours, theirs), 0) << at.x << "," << at.y;
  }
}

// A faded photo drawn smaller is fetched a few rows at a time: taller than
// that, it must still equal pixman's own filter under the same fade.
TEST(Painter, FadedReducedPhotoMatchesPixmansOwnFilter) {
  const Image photo = Photo(200, 300, 7);
  const Image under = Photo(140, 200, 5);
  const double scale = 0.6;
  const int x = 7, y = 5;
  Renderer2D r;
  Image ours = under;
  DrawOptions o;
  o.alpha = 0.45f;
  Painter(r, ours).DrawImage(Share(photo), At(x, y, 200 * scale, 300 * scale), o);

  Image own = under;
  // Pixman wants a writable pointer even for a picture it only reads. The one image that is
  // written through this, the target copy, is not const itself, so the cast is valid for it.
  auto wrap = [](const Image& img) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.width, img.height,
                                    reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(img.pixels.data())), img.stride);
  };
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  // The transform leads from target pixels back to the source, so it holds the inverse of the
  // scale, about 1.667. The offset follows from that: target x 7 gives 7 / 0.6 - 7 / 0.6 = 0, the
  // source's first column.
  t.matrix[0][0] = t.matrix[1][1] = pixman_double_to_fixed(1 / scale);
  t.matrix[0][2] = pixman_double_to_fixed(-x / scale);
  t.matrix[1][2] = pixman_double_to_fixed(-y / scale);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(1 / scale), pixman_double_to_fixed(1 / scale), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  pixman_image_t* s = wrap(photo);
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  // Repeats the border pixels where the filter reaches outside. Without it the picture's edges
  // would blend with transparent.
  pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
  pixman_color_t c{0, 0, 0, uint16_t(std::lround(0.45 * 65535))};
  pixman_image_t* mask = pixman_image_create_solid_fill(&c);
  pixman_image_t* d = wrap(own);
  // The source position equals the target position because the transform already contains the
  // offset. The size is the reduced picture's, 200 × 0.6 by 300 × 0.6.
  pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, x, y, 0, 0, x, y, 120, 180);
  for (pixman_image_t* i : {s, mask, d}) pixman_image_unref(i);
  // The filter table belongs to the caller. The image keeps its own copy, so the table is released
  // here separately.
  free(params);
  EXPECT_EQ(MaxDiff(own, ours), 0);
  // Shows that pixman's draw changed the target at all, since two untouched targets would be equal
  // too.
  EXPECT_GT(MaxDiff(own, under), 0);
}

TEST(Painter, WaveFilterReadsTheGlobalFloats) {
  Renderer2D r;
  Image source(40, 8);
  // A single white column on a transparent picture makes each row's shift readable as the place
  // where the white ends up.
  for (int y = 0; y < 8; ++y) source.Row(y)[20] = Argb(255, 255, 255, 255);
  Material wave("wave", "WaveFilter");
  Image target(40, 8);
  r.SetGlobalFloat("_waveLength", 0);
  Painter(r, target).CopyThrough(source, &wave);
  EXPECT_EQ(target.At(20, 2), Argb(255, 255, 255, 255));
  // A quarter wave over the height: row y moves by 4·sin(2π·(y+½)/32).
  r.SetGlobalFloat("_waveLength", 4);
  r.SetGlobalFloat("_waveNumber", 0.25f);
  // Copies into the same target again. Column 20 must now be empty in the last row, so the copy
  // replaces the old pixels and does not blend over them.
  Painter(r, target).CopyThrough(source, &wave);
  // For the last row this is 4 × sin(2π × 7.5 / 32) ≈ 3.98, so the white is looked for in column
  // 24. The shift is not a whole pixel, hence the loose limit on alpha.
  const double shift = 4 * std::sin(2 * 3.14159265358979 * 7.5 / 32);
  EXPECT_EQ(A(target.At(20, 7)), 0);
  EXPECT_GT(A(target.At(20 + int(std::lround(shift)), 7)), 100);
}

}  // namespace
}  // namespace engine
