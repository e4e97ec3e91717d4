// A typical template screen at 720 × 1280, drawn element by element and as a
// whole frame. Run on one core:  taskset -c 0 quib_bench_render
// Every iteration is one frame: the photo's zoom (and turn) changes each
// time, as it does under a beat, while the theme, texts and effects stay put
// unless the benchmark says otherwise.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Painter.h"

namespace {

using namespace engine;

constexpr int kW = 720, kH = 1280;

// Packs one pixel as 0xAARRGGBB: Argb(255, 20, 10, 30) gives 0xFF140A1E. Nothing is masked, so a
// channel outside 0 to 255 would spill into its neighbours; callers keep the range and multiply
// the colours by alpha beforehand.
uint32_t Argb(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

// A photo-like opaque picture a little larger than the screen, as a photo is
// after its load-time reduction.
ImagePtr MakePhoto() {
  // Against the 720 x 1280 screen this leaves a margin of 40 pixels left and right and 60 above
  // and below at zoom 1.
  auto img = std::make_shared<Image>(800, 1400);
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      // Red ramps across the width and jumps by 13 every 37 rows; the mask wraps it into range. At
      // x = 799, y = 37 it is 255 + 13 = 268, which becomes 12.
      const int r = (x * 255 / 799 + (y / 37) * 13) & 255, g = (y * 255 / 1399) & 255;
      // Stays between 28 and 228, so it needs no mask.
      const int b = int(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
      img->Row(y)[x] = Argb(255, r, g, b);
    }
  return img;
}

// A full-screen frame: opaque border band, transparent middle, soft inner edge.
ImagePtr MakeFrame() {
  auto img = std::make_shared<Image>(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Distance in pixels to the nearest screen edge, 0 on the outermost row or column.
      const int d = std::min({x, y, kW - 1 - x, kH - 1 - y});
      // Solid up to d = 49, then a 20-pixel fade: d = 50 still gives 255, d = 60 gives 127, d = 69
      // gives 12, and from 70 inwards the pixel is empty. BM_ExportLayers relies on this 70-pixel
      // width for its strips.
      const int a = d < 50 ? 255 : d < 70 ? (70 - d) * 255 / 20 : 0;
      img->Row(y)[x] = Argb(a, a * 230 / 255, a * 190 / 255, a * 120 / 255);
    }
  return img;
}

// A soft disc whose alpha falls with the square of the distance: 255 near the centre, 191 halfway
// out, 0 from the rim on. The colour is scaled by the same alpha, as premultiplied pixels require.
ImagePtr MakeDisc(int size, int r, int g, int b) {
  auto img = std::make_shared<Image>(size, size);
  // For an even size the centre falls between the four middle pixels, which keeps the disc
  // symmetric.
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c) / (size / 2.0);
      const int a = d >= 1 ? 0 : int(255 * (1 - d * d));
      img->Row(y)[x] = Argb(a, r * a / 255, g * a / 255, b * a / 255);
    }
  return img;
}

// A lyric line as text arrives: white fill, dark outline, transparent around.
ImagePtr MakeTextLine(int w, int h) {
  auto img = std::make_shared<Image>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool glyph = ((x / 22) % 3 != 2) && y > h / 5 && y < h * 4 / 5;
      // The outline reaches four rows beyond the fill above and below (16 to 79 for height 96) and
      // three pixels into the gap on a block's right, such as x = 44 to 46. The fill is tested
      // first below, so the outline shows only around it.
      const bool outline = ((x / 22) % 3 != 2 || x % 22 < 3) && y > h / 5 - 4 && y < h * 4 / 5 + 4;
      img->Row(y)[x] = glyph ? Argb(255, 255, 255, 255) : outline ? Argb(255, 20, 10, 30) : 0;
    }
  return img;
}

// The pictures, effects and particles that the benchmarks share. The drawing methods read the
// effects by address from here, so whoever changes one for a frame has to put it back for the
// benchmarks that follow.
struct Screen {
  ImagePtr photo = MakePhoto();
  ImagePtr frame = MakeFrame();
  ImagePtr badge = MakeDisc(300, 250, 120, 60);
  ImagePtr ribbon = MakeDisc(420, 90, 160, 255);
  std::vector<ImagePtr> lines;
  ImagePtr sprite = MakeDisc(64, 255, 255, 255);
  Material glow{"Glow", "Mobile/Particles/Additive"};
  GradientEffect gradient;
  ToneEffect sepia{true, ToneMode::Sepia, 0.8f};
  std::vector<Particle> particles;

  Screen() {
    // Widths of 560, 590, 620 and 650 pixels, so the lines differ in size yet fit the 720-pixel
    // screen.
    for (int i = 0; i < 4; ++i) lines.push_back(MakeTextLine(560 + i * 30, 96));
    glow.SetColor("_TintColor", {0.5f, 0.45f, 0.35f, 0.5f});
    gradient.color1 = {1, 0.6f, 0.3f, 1};
    gradient.color2 = {0.4f, 0.5f, 1, 0.8f};
    gradient.rotation = 35;
    // StepParticles writes 200 entries by index without growing the vector, so this size and its
    // loop bound must change together.
    particles.resize(200);
  }

  // Each position depends on the frame number and the index alone, so runs repeat exactly. Centres
  // stay within x 60 to 660 and y 80 to 1200, and sizes within 8 to 48, above the style's minimum
  // of 4.
  void StepParticles(int frame) {
    for (int i = 0; i < 200; ++i) {
      const double t = frame * 0.033 + i * 0.61;
      particles[i] = {{float(360 + 300 * std::sin(t * 0.7 + i)), float(640 + 560 * std::cos(t * 0.3 + i * 1.3))},
                      float(12 + (i % 9) * 4 + 4 * std::sin(t)),
                      0,
                      {1, float(0.5 + 0.5 * std::sin(i)), 0.4f, 0.8f}};
    }
  }

  void Photo(Painter& p, int frame, bool turn) {
    // Grows from 1.0 to just under 1.1 over 300 frames, then snaps back; frame 150 gives 1.05.
    const double zoom = 1.0 + 0.1 * (frame % 300) / 300.0;
    Quad q;
    q.size = {800, 1400};
    // The sideways drift is at most 8 pixels, well inside the photo's 40-pixel margin, so an
    // unturned photo keeps the screen covered.
    q.transform = Affine::Translate(kW / 2.0 + std::sin(frame * 0.01) * 8, kH / 2.0) * Affine::Scale(zoom, zoom);
    // Swings up to 6 degrees either way. The zoom is the same in x and y, so it makes no
    // difference whether the turn comes before or after it.
    if (turn) q.transform = q.transform * Affine::Rotate(6 * std::sin(frame * 0.2));
    DrawOptions o;
    o.tone = &sepia;
    p.DrawImage(photo, q, o);
  }

  void Theme(Painter& p, bool gradientOnFrame) {
    Quad full;
    full.size = {kW, kH};
    full.pivot = {0, 0};
    DrawOptions o;
    // The gradient is optional so that BM_ThemeImages can time the bare pictures while the full
    // frames include the effect.
    if (gradientOnFrame) o.gradient = &gradient;
    p.DrawImage(frame, full, o);
    Quad badgeQuad;
    badgeQuad.size = {240, 240};  // drawn smaller than its pixels
    badgeQuad.transform = Affine::Translate(150, 180);
    p.DrawImage(badge, badgeQuad);
    Quad ribbonQuad;
    // The ribbon is drawn at its own pixel size, in contrast to the badge, which shrinks from 300
    // to 240.
    ribbonQuad.size = {420, 420};
    ribbonQuad.transform = Affine::Translate(520, 1050);
    p.DrawImage(ribbon, ribbonQuad);
  }

  void Texts(Painter& p) {
    for (int i = 0; i < 4; ++i) {
      Quad q;
      q.size = {float(lines[i]->width), float(lines[i]->height)};
      // Lines sit 110 pixels apart, from y = 760 to 1090; being 96 high, they leave 14 pixels
      // between them and do not overlap.
      q.transform = Affine::Translate(360, 760 + i * 110);
      p.DrawImage(lines[i], q);
    }
  }

  void Particles(Painter& p, int frame) {
    // The particles are moved inside the timed loop, so their sines and cosines count towards the
    // figure as well as the drawing.
    StepParticles(frame);
    ParticleStyle style;
    style.material = &glow;
    style.minSizePixels = 4;
    p.DrawParticles(particles, sprite, style);
  }
};

// Built on the first call and kept until the program ends. Benchmarks call it before their timed
// loop, so making the pictures is not measured.
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

// Times `draw` once per iteration on a target that persists between frames. The renderer is new
// for each call, so anything it keeps from frame to frame was made in this benchmark and not by an
// earlier one; the frame number likewise restarts at 0.
template <typename Draw>
void RunFrames(benchmark::State& state, Draw draw, int threads = 1) {
  Renderer2D renderer;
  renderer.SetThreads(threads);
  Image target(kW, kH);
  int frame = 0;
  for (auto _ : state) {
    Painter p(renderer, target);
    draw(p, renderer, frame++);
    // Called once per iteration, after the drawing, so that one iteration is one frame to the
    // renderer too.
    renderer.EndFrame();
    benchmark::DoNotOptimize(target.pixels.data());
  }
  // The iteration count divided by the measured time, so the report shows frames per second beside
  // the time per frame.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PhotoScaled(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) { s.Photo(p, f, false); });
}
void BM_PhotoScaledAndTurned(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) { s.Photo(p, f, true); });
}
void BM_ThemeImages(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int) { s.Theme(p, false); });
}
void BM_GradientFullScreenReused(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int) {
    Quad full;
    full.size = {kW, kH};
    full.pivot = {0, 0};
    DrawOptions o;
    // The same unchanged gradient is passed each frame, in contrast to the turning variants below.
    o.gradient = &s.gradient;
    p.FillRect(full, Color::White(), o);
  });
}
// A gradient that turns every frame (a beat-driven spin) is made anew each
// time: on a full-screen rectangle, and on the full-screen theme frame.
void BM_GradientFullScreenTurning(benchmark::State& state) {
  Screen& s = TheScreen();
  // A copy takes the rotation, so the gradient in the shared Screen stays at its own angle for
  // other benchmarks.
  GradientEffect g = s.gradient;
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) {
    g.rotation = f * 1.5f;
    Quad full;
    full.size = {kW, kH};
    full.pivot = {0, 0};
    DrawOptions o;
    o.gradient = &g;
    p.FillRect(full, Color::White(), o);
  });
}
void BM_GradientOnFrameTurning(benchmark::State& state) {
  Screen& s = TheScreen();
  GradientEffect g = s.gradient;
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) {
    g.rotation = f * 1.5f;
    Quad full;
    full.size = {kW, kH};
    full.pivot = {0, 0};
    DrawOptions o;
    o.gradient = &g;
    // Unlike the white rectangle above, the frame has its own colours and a transparent middle for
    // the gradient to combine with.
    p.DrawImage(s.frame, full, o);
  });
}
void BM_Particles200(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) { s.Particles(p, f); });
}
void BM_FourTextLines(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int) { s.Texts(p); });
}
// Sepia over the full-screen photo, recomputed each frame (its factor moves
// with the beat) and drawn.
void BM_SepiaFullScreenChanging(benchmark::State& state) {
  Screen& s = TheScreen();
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) {
    // The factor swings between 0.1 and 0.9, so it stays inside 0 to 1. The effect is a local
    // whose address goes into the options, so it has to outlive the draw call below.
    ToneEffect t{true, ToneMode::Sepia, 0.5f + 0.4f * float(std::sin(f * 0.3))};
    Quad full;
    full.size = {kW, kH};
    full.pivot = {0, 0};
    // Cuts the middle of the 800 x 1400 photo: (800 - 720) / 2 = 40 and (1400 - 1280) / 2 = 60.
    // Source and destination are then the same size, so no scaling mixes into the tone's cost.
    full.source = {40, 60, kW, kH};
    DrawOptions o;
    o.tone = &t;
    p.DrawImage(s.photo, full, o);
  });
}
void BM_Clear(benchmark::State& state) {
  RunFrames(state, [&](Painter& p, Renderer2D&, int) { p.Clear({0, 0, 0, 1}); });
}

// The export's layers over one target: a photo drawn smaller, a vignette
// scaled up and faded, a flash, the template's transparent layer at 1:1; and
// that layer itself (a transparent clear, the frame, four lines, sparks).
// Arg 1 lets the layer know where it holds anything, as a render texture does.
ImagePtr MakeVignette() {
  // A quarter of the screen in each direction; stretching it over the full screen enlarges it four
  // times.
  auto img = std::make_shared<Image>(180, 320);
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 180; ++x) {
      // An elliptical distance: about 1 at the middle of each side and about 1.41 in the corners.
      const double d = std::hypot((x - 89.5) / 90, (y - 159.5) / 160);
      // Clear up to 0.55 and full black from about 0.975. The clamp is essential: near the centre
      // the formula gives about -330, which Argb would smear over the other channels.
      const int a = std::clamp(int((d - 0.55) * 600), 0, 255);
      img->Row(y)[x] = Argb(a, 0, 0, 0);
    }
  return img;
}
void BM_ExportLayers(benchmark::State& state) {
  Screen& s = TheScreen();
  // Static, so the runs with argument 0 and 1 draw the same picture and build it once, outside the
  // timed loop.
  static const ImagePtr bigPhoto = [] {
    auto img = std::make_shared<Image>(1080, 1920);
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) img->Row(y)[x] = Argb(255, x & 255, y & 255, (x + y) & 255);
    return ImagePtr(img);
  }();
  static const ImagePtr vignette = MakeVignette();
  const bool tracked = state.range(0) != 0;
  Renderer2D renderer;
  Image layer(kW, kH), target(kW, kH);
  TileMask coverage;
  // Starts the mask as empty at the layer's size, before a painter records into it.
  coverage.SetNone(kW, kH);
  int frame = 0;
  for (auto _ : state) {
    {
      Painter p(renderer, layer);
      // Attached before the clear, so the mask follows the layer from its first operation of the
      // frame.
      if (tracked) p.TrackCoverage(&coverage);
      // Alpha 0 rather than black, so that the photo below shows through wherever the layer stays
      // empty.
      p.Clear({0, 0, 0, 0});
      // The frame as the templates draw it: four strips.
      for (const Rect strip : {Rect{0, 0, kW, 70}, Rect{0, kH - 70, kW, 70}, Rect{0, 70, 70, kH - 140},
                               Rect{kW - 70, 70, 70, kH - 140}}) {
        // Top and bottom strips are 720 x 70 and the side strips 70 x 1140, starting below the top
        // one, so none overlap. Together they hold all the visible pixels of MakeFrame and skip
        // its empty middle of 580 x 1140.
        Quad q;
        q.size = {strip.width, strip.height};
        q.pivot = {0, 0};
        // Source and position are the same rectangle, so the strip lands where it lies in the
        // picture, pixel for pixel.
        q.source = strip;
        q.transform = Affine::Translate(strip.x, strip.y);
        p.DrawImage(s.frame, q);
      }
      s.Texts(p);
      s.Particles(p, frame);
    }
    {
      // The second painter comes after the first one's scope has ended, because it reads the
      // finished layer as a picture.
      Painter p(renderer, target);
      p.Clear({0, 0, 0, 1});
      Quad q;
      q.size = {1080, 1920};
      const double beat = 1.0 + 0.05 * (frame % 20) / 20.0;
      // 0.667 brings 1080 x 1920 down to about 720 x 1281, just covering the screen; the beat adds
      // up to 4.75 percent before it restarts every 20 frames.
      q.transform = Affine::Translate(kW / 2.0, kH / 2.0) * Affine::Scale(0.667 * beat, 0.667 * beat);
      p.DrawImage(bigPhoto, q);
      Quad full;
      full.size = {kW, kH};
      full.pivot = {0, 0};
      DrawOptions faded;
      faded.alpha = 0.55f;
      p.DrawImage(vignette, full, faded);
      // The flash's alpha climbs from 0 to 0.18 in ten steps and starts over.
      p.FillRect(full, {1, 1, 1, 0.2f * float(frame % 10) / 10});
      DrawOptions plain;
      // Passing the mask is the other half of tracking: it tells this draw where the layer holds
      // anything. With argument 0 the layer is drawn without that knowledge.
      if (tracked) plain.coverage = &coverage;
      p.DrawImage(layer, full, plain);
    }
    // One call closes both painters' work, since layer and target together make up one exported
    // frame.
    renderer.EndFrame();
    ++frame;
    benchmark::DoNotOptimize(target.pixels.data());
  }
}

void FullFrame(benchmark::State& state, bool turn, int threads = 1) {
  Screen& s = TheScreen();
  RunFrames(
      state,
      [&](Painter& p, Renderer2D&, int f) {
        // The clear matters when the photo turns: at 6 degrees a screen corner lies about 360 *
        // cos 6 + 640 * sin 6 = 425 pixels out along the photo's width, beyond its half width of
        // 400 at zoom 1. The rest is painted back to front.
        p.Clear({0, 0, 0, 1});
        s.Photo(p, f, turn);
        s.Theme(p, true);
        s.Texts(p);
        s.Particles(p, f);
      },
      threads);
}
void BM_FrameA_PhotoScales(benchmark::State& state) { FullFrame(state, false); }
void BM_FrameB_PhotoTurns(benchmark::State& state) { FullFrame(state, true); }
// Drawing in bands on several threads; run without taskset to measure.
void BM_FrameB_PhotoTurns_Threads(benchmark::State& state) { FullFrame(state, true, int(state.range(0))); }

// The same photo, gradient and particles drawn the plain Cairo way (GOOD
// filter, one paint per element, nothing kept between frames), as the
// in-run reference for the figures above.
struct CairoTarget {
  // Declared before the surface, which draws straight into these pixels without a copy; the
  // surface is destroyed first, while they still exist.
  Image target{kW, kH};
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(target.pixels.data(), CAIRO_FORMAT_ARGB32, kW, kH, target.stride);
  ~CairoTarget() { cairo_surface_destroy(surface); }
};

// Wraps the picture's pixels without copying, so the picture must outlive the surface, and the
// caller destroys the surface. The const_cast is there because Cairo takes a writable pointer; the
// surfaces made here serve only as sources.
cairo_surface_t* CairoSource(const ImagePtr& img) {
  return cairo_image_surface_create_for_data(const_cast<uint8_t*>(img->pixels.data()), CAIRO_FORMAT_ARGB32, img->width,
                                             img->height, img->stride);
}

// Uses the zoom and turn formulas of Screen::Photo, but without its sepia tone and sideways drift,
// which matters when comparing the figures.
void NaivePhoto(benchmark::State& state, bool turn) {
  Screen& s = TheScreen();
  CairoTarget t;
  cairo_surface_t* photo = CairoSource(s.photo);
  int frame = 0;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(t.surface);
    const double zoom = 1.0 + 0.1 * (frame % 300) / 300.0;
    cairo_translate(cr, kW / 2.0, kH / 2.0);
    cairo_scale(cr, zoom, zoom);
    // Cairo takes radians, hence the conversion from degrees.
    if (turn) cairo_rotate(cr, 6 * std::sin(frame * 0.2) * 3.14159265 / 180);
    // Half of 800 x 1400, so the photo's centre lies on the origin that the steps above moved to
    // the screen's centre; zoom and turn then act about that point.
    cairo_set_source_surface(cr, photo, -400, -700);
    cairo_paint(cr);
    cairo_destroy(cr);
    ++frame;
  }
  cairo_surface_destroy(photo);
}
void BM_NaiveCairoPhotoScaled(benchmark::State& state) { NaivePhoto(state, false); }
void BM_NaiveCairoPhotoScaledAndTurned(benchmark::State& state) { NaivePhoto(state, true); }

void BM_NaiveCairoGradientFullScreen(benchmark::State& state) {
  Screen& s = TheScreen();
  CairoTarget t;
  cairo_surface_t* frame = CairoSource(s.frame);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(t.surface);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kW * 0.8, kH * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.3, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.4, 0.5, 1, 0.8);
    // The group collects the frame and the multiplied gradient on a temporary surface, so the
    // multiply works on the frame's pixels and not on what the target already holds.
    cairo_push_group(cr);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // Makes the finished group the source and returns drawing to the target; the operator set
    // inside the group ends with it, so the next paint is a normal one.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(frame);
}

void BM_NaiveCairoParticles200(benchmark::State& state) {
  Screen& s = TheScreen();
  CairoTarget t;
  cairo_surface_t* sprite = CairoSource(s.sprite);
  int frame = 0;
  for (auto _ : state) {
    s.StepParticles(frame++);
    cairo_t* cr = cairo_create(t.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (const Particle& p : s.particles) {
      // Save and restore undo each particle's move and scale; without them the transforms would
      // pile up from one particle to the next.
      cairo_save(cr);
      cairo_translate(cr, p.position.x, p.position.y);
      // Scale from the sprite's 64 pixels to the particle's size: a size of 32 gives 0.5.
      const double k = p.size / s.sprite->width;
      cairo_scale(cr, k, k);
      cairo_set_source_surface(cr, sprite, -s.sprite->width / 2.0, -s.sprite->height / 2.0);
      // Only the particle's alpha is used here; its red, green and blue are not applied to the
      // white sprite.
      cairo_paint_with_alpha(cr, p.color.a);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
  }
  cairo_surface_destroy(sprite);
}

// The worst case under a beat: the photo turns, the gradient spins and the
// tone factor moves every frame, so both effects are made anew each time.
void BM_FrameB_AllEffectsAnimated(benchmark::State& state) {
  Screen& s = TheScreen();
  GradientEffect g = s.gradient;
  RunFrames(state, [&](Painter& p, Renderer2D&, int f) {
    p.Clear({0, 0, 0, 1});
    // Photo reads the tone from the shared Screen, so it is changed there for this one draw and
    // then put back; otherwise later benchmarks would run with the last factor instead of 0.8.
    const ToneEffect keep = s.sepia;
    s.sepia.factor = 0.5f + 0.4f * float(std::sin(f * 0.3));
    s.Photo(p, f, true);
    s.sepia = keep;
    g.rotation = f * 1.5f;
    // The same swap for the gradient, which Theme also takes from the shared Screen.
    const GradientEffect still = s.gradient;
    s.gradient = g;
    s.Theme(p, true);
    s.gradient = still;
    s.Texts(p);
    s.Particles(p, f);
  });
}

// Argument 0 draws the layer without a coverage mask, argument 1 with one; the difference is what
// the mask saves or costs.
BENCHMARK(BM_ExportLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoScaledAndTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientFullScreenReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientFullScreenTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientOnFrameTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourTextLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SepiaFullScreenChanging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameA_PhotoScales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameB_PhotoTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameB_AllEffectsAnimated)->Unit(benchmark::kMillisecond);
// Judged by wall time: the default is the calling thread's processor time, which would leave out
// work done on the other threads.
BENCHMARK(BM_FrameB_PhotoTurns_Threads)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
// Reference figures to set against BM_PhotoScaled and the other benchmarks of the same element.
BENCHMARK(BM_NaiveCairoPhotoScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveCairoPhotoScaledAndTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveCairoGradientFullScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveCairoParticles200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
