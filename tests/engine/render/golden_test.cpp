// Small scenes per feature, compared with committed frames. Rewrite them with
// QUIB_UPDATE_GOLDEN=1 after a deliberate change, and look at every one.

#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "tests/support/Pictures.h"

namespace engine {
namespace {

using namespace engine::test;

const std::string kDir = "tests/fixtures/render/";

// Places a square on a grid with its top left corner as pivot. The step is size plus gap, so with
// the defaults column 1 starts at 4 + 44 = 48, and a frame for n columns is 4 + n × 44 wide.
Quad Cell(int column, int row, float size = 40, float gap = 4) {
  Quad q;
  q.size = {size, size};
  q.pivot = {0, 0};
  q.transform = Affine::Translate(gap + column * (size + gap), gap + row * (size + gap));
  return q;
}

Image Backdrop(int w, int h) { return Solid(w, h, Argb(255, 32, 32, 40)); }

TEST(RenderGolden, FillMethods) {
  Renderer2D r;
  const ImagePtr photo = Share(Photo(40, 40, 5));
  // Five columns by three rows. The twelve fills take the cells up to column 1 of the last row,
  // which leaves column 3 there for the turned picture.
  Image frame = Backdrop(4 + 5 * 44, 4 + 3 * 44);
  Painter p(r, frame);
  const Fill fills[] = {
      {FillMethod::Horizontal, 0.6f, 0, true},  {FillMethod::Horizontal, 0.6f, 1, true},
      {FillMethod::Vertical, 0.3f, 0, true},    {FillMethod::Vertical, 0.3f, 1, true},
      {FillMethod::Radial90, 0.7f, 0, true},    {FillMethod::Radial90, 0.7f, 2, false},
      {FillMethod::Radial180, 0.4f, 0, true},   {FillMethod::Radial180, 0.8f, 3, false},
      {FillMethod::Radial360, 0.3f, 0, true},   {FillMethod::Radial360, 0.65f, 1, true},
      {FillMethod::Radial360, 0.65f, 2, false}, {FillMethod::Radial360, 0.9f, 3, true},
  };
  for (int i = 0; i < 12; ++i) {
    DrawOptions o;
    o.fill = fills[i];
    p.DrawImage(photo, Cell(i % 5, i / 5), o);
  }
  // Turned and tinted: the radial clip follows the picture.
  Quad turned = Cell(3, 2);
  turned.pivot = {0.5f, 0.5f};
  // The rightmost step applies first: the picture turns about its own centre, moves 20 pixels in
  // to the middle of the cell, then goes to the cell's place. Turned by 30° it reaches about 27
  // pixels from that centre, so it overlaps the cell above and has to be drawn after it.
  turned.transform = turned.transform * Affine::Translate(20, 20) * Affine::Rotate(30);
  DrawOptions o;
  o.fill = Fill{FillMethod::Radial360, 0.75f, 0, true};
  o.tint = {1, 0.8f, 0.3f, 0.9f};
  p.DrawImage(photo, turned, o);
  EXPECT_TRUE(quib::test::MatchesGolden(frame, kDir + "fill_methods.png"));
}

TEST(RenderGolden, GradientEffect) {
  Renderer2D r;
  const ImagePtr photo = Share(Solid(40, 40, Argb(255, 255, 255, 255)));
  const ImagePtr text = Share(SoftDisc(40));
  Image frame = Backdrop(4 + 4 * 44, 4 + 2 * 44);
  Painter p(r, frame);
  GradientEffect g;
  g.color1 = {1, 0.2f, 0.2f, 1};
  g.color2 = {0.2f, 0.3f, 1, 1};
  const struct {
    GradientDirection direction;
    float rotation, offset;
    Vec2 offset2;
  } looks[] = {
      {GradientDirection::Horizontal, 0, 0, {}},      {GradientDirection::Vertical, 0, 0, {}},
      {GradientDirection::Horizontal, 45, 0, {}},     {GradientDirection::Horizontal, 200, 0.2f, {}},
      {GradientDirection::Vertical, 0, 0, {0, 0.3f}}, {GradientDirection::Horizontal, -30, 0, {-0.2f, 0.1f}},
  };
  for (int i = 0; i < 6; ++i) {
    g.direction = looks[i].direction;
    g.rotation = looks[i].rotation;
    g.offset = looks[i].offset;
    g.offset2 = looks[i].offset2;
    DrawOptions o;
    // The options hold a pointer to the effect, so it must stay alive through the draw.
    o.gradient = &g;
    p.DrawImage(photo, Cell(i % 4, i / 4), o);
  }
  // On a translucent picture and a solid rectangle.
  g = GradientEffect{};
  // The reset just before drops the last look's rotation and offsets, so these two draws differ
  // from a plain horizontal blend only in their colours. The second colour's alpha of 0.3 also
  // fades that end.
  g.color1 = {1, 1, 0, 1};
  g.color2 = {1, 0, 1, 0.3f};
  DrawOptions o;
  o.gradient = &g;
  p.DrawImage(text, Cell(2, 1), o);
  p.FillRect(Cell(3, 1), {0.8f, 0.8f, 0.8f, 1}, o);
  EXPECT_TRUE(quib::test::MatchesGolden(frame, kDir + "gradient.png"));
}

TEST(RenderGolden, ToneAndGrayscale) {
  Renderer2D r;
  const ImagePtr photo = Share(Photo(40, 40, 5));
  Image frame = Backdrop(4 + 4 * 44, 4 + 2 * 44);
  Painter p(r, frame);
  const ToneEffect tones[] = {{true, ToneMode::Grayscale, 1},
                              {true, ToneMode::Sepia, 1},
                              {true, ToneMode::Negative, 1},
                              {true, ToneMode::Sepia, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    DrawOptions o;
    o.tone = &tones[i];
    p.DrawImage(photo, Cell(i, 0), o);
  }
  Material grey("GrayscaleEffect", "GrayscaleEffect");
  const float amounts[] = {0, 0.5f, 1};
  // One material is changed between draws of the same picture. If a stored result ignored the
  // amount, the three cells would come out alike.
  for (int i = 0; i < 3; ++i) {
    grey.SetFloat("_EffectAmount", amounts[i]);
    DrawOptions o;
    o.material = &grey;
    p.DrawImage(photo, Cell(i, 1), o);
  }
  EXPECT_TRUE(quib::test::MatchesGolden(frame, kDir + "tone_grayscale.png"));
}

TEST(RenderGolden, LightMaterial) {
  Renderer2D r;
  const ImagePtr photo = Share(Photo(40, 40, 5));
  Image frame = Backdrop(4 + 3 * 44, 4 + 44);
  Painter p(r, frame);
  Material lit("Lit", "Light");
  DrawOptions o;
  o.material = &lit;
  p.DrawImage(photo, Cell(0, 0));  // not lit, for comparison
  // Lights belong to the renderer and not to the material, so the same options give a different
  // picture after each change here.
  r.SetLights({{{1, 0.6f, 0.2f, 1}, 0.5f}});
  p.DrawImage(photo, Cell(1, 0), o);
  r.SetLights({{{1, 0.6f, 0.2f, 1}, 0.5f}, {{0.2f, 0.4f, 1, 1}, 1.2f}});
  p.DrawImage(photo, Cell(2, 0), o);
  EXPECT_TRUE(quib::test::MatchesGolden(frame, kDir + "light.png"));
}

TEST(RenderGolden, Particles) {
  Renderer2D r;
  const ImagePtr disc = Share(SoftDisc(32));
  Image star(16, 16);
  // The strict comparison keeps rows and columns 7 and 8 only, since 6 and 9 lie exactly 1.5 from
  // 7.5. The arms are therefore two pixels wide.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (std::abs(x - 7.5) < 1.5 || std::abs(y - 7.5) < 1.5) star.Row(y)[x] = Argb(255, 255, 255, 255);
  const ImagePtr cross = Share(star);
  Image frame = Solid(128, 96, Argb(255, 10, 12, 30));
  Painter p(r, frame);
  Material additive("Glow", "Mobile/Particles/Additive");
  // A tint of 0.5 is neutral for this shader, because it is doubled: red and alpha stay whole,
  // green keeps 0.9 and blue 0.6.
  additive.SetColor("_TintColor", {0.5f, 0.45f, 0.3f, 0.5f});
  std::vector<Particle> glow;
  for (int i = 0; i < 40; ++i) {
    // Angle and radii both grow with i, which gives a spiral from the centre. The last particle
    // lies up to 49 pixels across and about 39 down from the middle, still inside the frame.
    const double a = i * 0.7;
    glow.push_back({{float(64 + std::cos(a) * (10 + i)), float(48 + std::sin(a) * (8 + i * 0.8))},
                    float(4 + (i % 7) * 3),
                    0,
                    {1, float(0.4 + (i % 5) * 0.12), float(0.2 + (i % 3) * 0.3), float(0.3 + (i % 4) * 0.2)}});
  }
  ParticleStyle style;
  style.material = &additive;
  // Sizes run from 4 to 22 in steps of 3, so the minimum of 6 enlarges the ones where i is a
  // multiple of 7.
  style.minSizePixels = 6;
  p.DrawParticles(glow, disc, style);
  Material blended("Bits", "Mobile/Particles/Alpha Blended");
  std::vector<Particle> bits;
  for (int i = 0; i < 8; ++i) bits.push_back({{float(12 + i * 14), 84}, 12, float(i * 11.25), {0.3f, 1, 0.6f, 0.9f}});
  style.material = &blended;
  p.DrawParticles(bits, cross, style);
  EXPECT_TRUE(quib::test::MatchesGolden(frame, kDir + "particles.png"));
}

// A camera draws into a render texture; a raw image shows that texture on
// the screen, turned and faded, and a line runs over it all.
TEST(RenderGolden, RenderTextureThroughAQuad) {
  Renderer2D r;
  Image texture(64, 64);
  {
    // The inner block ends the camera's painter before the texture is read, so nothing it still
    // holds back is missing from the picture.
    Painter cam(r, texture);
    cam.Clear({0.1f, 0.5f, 0.3f, 1});
    Quad q = Cell(0, 0, 40, 12);
    cam.DrawImage(Share(Photo(40, 40, 4)), q);
    Quad solid;
    solid.size = {20, 20};
    solid.transform = Affine::Translate(44, 44) * Affine::Rotate(20);
    cam.FillRect(solid, {1, 0.9f, 0.1f, 1});
  }
  Image screen = Backdrop(128, 128);
  Painter p(r, screen);
  Quad plain;
  plain.size = {64, 64};
  plain.pivot = {0, 0};
  plain.transform = Affine::Translate(0, 0);
  p.DrawImage(texture, plain);
  Quad shown;
  shown.size = {64, 64};
  // Shows the lower right 48 × 48 pixels of the texture. They are stretched to 64 and then scaled
  // by 0.9, so one texture pixel covers 1.2 screen pixels.
  shown.source = {16, 16, 48, 48};
  shown.transform = Affine::Translate(88, 84) * Affine::Rotate(-15) * Affine::Scale(0.9, 0.9);
  DrawOptions faded;
  faded.alpha = 0.8f;
  p.DrawImage(texture, shown, faded);
  const std::vector<Vec2> line = {{6, 120}, {40, 80}, {70, 110}, {122, 60}};
  LineStyle style;
  style.width = 3;
  style.startColor = {1, 1, 1, 1};
  style.endColor = {1, 0.3f, 0.3f, 0.6f};
  p.DrawLine(line, style);
  EXPECT_TRUE(quib::test::MatchesGolden(screen, kDir + "render_texture.png"));
}

TEST(RenderGolden, WaveFilter) {
  Renderer2D r;
  Image source = Photo(96, 96, 8);
  Image screen(96, 96);
  Material wave("Wave", "WaveFilter");
  // The shader takes its values from the renderer's globals. Row y moves sideways by 5 × sin(2π ×
  // 2 × (y + ½) / 96), two full waves over the height, with the first peak near row 11.
  r.SetGlobalFloat("_waveLength", 5);
  r.SetGlobalFloat("_waveNumber", 2);
  Painter(r, screen).CopyThrough(source, &wave);
  EXPECT_TRUE(quib::test::MatchesGolden(screen, kDir + "wave_filter.png"));
}

}  // namespace
}  // namespace engine
