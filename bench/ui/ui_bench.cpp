// A typical template screen as a live scene (canvas, images, texts with
// outline, particles, a camera), drawn by the render system once per
// iteration through Engine::Frame at 720 x 1280 on one core. Variant (a): the
// photo slowly zooms and drifts; (b): it also turns by up to ±6°. The heavy
// screen: six photos, five of them faded, each turning by up to ±8°, 300
// particles and four outlined lines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Setup.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEffects.h"
#include "engine/ui/UIEffect.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

// Bit flags, one bit each, joined with | and tested in the Screen720 constructor and in Step. Some
// act only beside another: kTurning and kTone need kPhoto, kGradient needs kTheme, and kRecolour
// and kPulse loop over the texts that kLyrics creates.
enum Part : unsigned {
  kPhoto = 1,
  kTurning = 2,
  kTone = 4,
  kTheme = 8,
  kGradient = 16,
  kLyrics = 32,
  kParticles = 64,
  kCollage = 128,  // six photos instead of one, and 300 particles
  kRecolour = 256,  // the lyrics change colour every frame, as on every beat
  kPulse = 512,     // the lyrics swell on every beat and settle, as a beat-synchronised scale does
  kFrameA = kPhoto | kTone | kTheme | kGradient | kLyrics | kParticles,
  kFrameB = kFrameA | kTurning,
  // Leaves out kPhoto, so photo_ stays null and Step moves just the collage.
  kHeavy = kCollage | kLyrics | kParticles,
};

// Packs alpha, red, green and blue from the top byte down. Nothing is masked, so each argument
// must lie in 0 to 255 or it spills into its neighbour. Integer division rounds down: a red of 60
// at alpha 220 becomes 60 * 220 / 255 = 51.
uint32_t Pixel(int a, int r, int g, int b) {
  // Premultiplied, as textures are after loading.
  auto pm = [a](int c) { return static_cast<uint32_t>(c * a / 255); };
  return uint32_t(a) << 24 | pm(r) << 16 | pm(g) << 8 | pm(b);
}

// Calls shade once per pixel with the position and the full size, so one function can draw at
// whatever size is asked. It must return a premultiplied value, as Pixel does, because the result
// goes into the texture as it is.
SpriteAssetPtr Picture(int w, int h, uint32_t (*shade)(int, int, int, int)) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Row(y)[x] = shade(x, y, w, h);
  return std::make_shared<SpriteAsset>(Sprite::Whole(Texture::FromImage("bench", std::move(img))));
}

// A photo-like picture: smooth colour fields with some texture, opaque.
uint32_t PhotoShade(int x, int y, int w, int h) {
  // The product of sine and cosine stays within ±1, so red runs from 28 to 228 and needs no clamp.
  const int r = 128 + static_cast<int>(100 * std::sin(x * 0.011) * std::cos(y * 0.007));
  // The slope gives at most 119 on the last row and the remainder at most 16, so green peaks at
  // 235. The remainder changes from pixel to pixel, which gives the fine texture.
  const int g = 100 + (y * 120 / h) + ((x * 7 + y * 13) % 17);
  const int b = 90 + (x * 140 / w);
  return Pixel(255, r, std::min(g, 255), std::min(b, 255));
}

// A frame around the photo: an opaque border 60 px wide, clear inside.
uint32_t BorderShade(int x, int y, int w, int h) {
  // Distance to the nearest edge, 0 on the outermost pixels, so the test for less than 60 takes
  // exactly pixels 0 to 59 on each side.
  const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
  return edge < 60 ? Pixel(255, 230, 200, 120) : 0;
}

uint32_t BadgeShade(int x, int y, int w, int h) {
  // Distance from the centre as a share of half the width. In a 200 x 200 picture the disc ends
  // 100 px out, and the ring from 90 to 100 px is half transparent.
  const double d = std::hypot(x - w / 2.0, y - h / 2.0) / (w / 2.0);
  return d < 1 ? Pixel(d > 0.9 ? 128 : 255, 240, 80, 90) : 0;
}

// Red climbs from 60 to 209 across a 600 px width, at the same partial alpha everywhere, so the
// whole ribbon has to be blended.
uint32_t RibbonShade(int x, int, int w, int) { return Pixel(220, 60 + x * 150 / w, 40, 160); }

// Builds the scene for a set of Part flags and warms it up in the constructor, so that each later
// Step draws one settled frame.
class Screen720 {
 public:
  explicit Screen720(unsigned parts) : parts_(parts) {
    Log::SetStderr(false);
    // The size is written before the AppRun is constructed; keep that order, so that construction
    // starts from 720 x 1280.
    Run::Current().screen.width = 720;
    Run::Current().screen.height = 1280;
    quib::app::RunSettings settings;
    settings.mode = quib::app::RunMode::ScenePng;
    run_ = std::make_unique<quib::app::AppRun>(settings);
    engine_ = &run_->engine();

    auto* camObject = engine_->CreateObject("Main Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 6.4f;
    cam->backgroundColor = Color::Black();

    auto* canvasObject = engine_->CreateObject("Template", nullptr, true);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvasObject->AddComponent<CanvasScaler>();
    Transform* root = &canvasObject->transform();

    if (parts & kPhoto) {
      auto* o = Ui("Photo", root, {0, 0}, {720, 1280});
      // The picture is larger than its rectangle, so it is resampled even when the scale is 1.
      o->AddComponent<UiImage>()->sprite = Picture(800, 1400, PhotoShade);
      if (parts & kTone) {
        auto* tone = o->AddComponent<UIEffect>();
        tone->effectMode = EffectMode::Sepia;
        tone->effectFactor = 0.8f;
      }
      photo_ = o->rectTransform();
    }
    if (parts & kCollage) {
      // Two columns of three, overlapping, each photo different.
      for (int i = 0; i < 6; ++i) {
        // The remainder picks the column and the integer half picks the row: i = 3 gives x = 170,
        // y = 0. Centres 340 and 400 apart under boxes of 400 x 540 overlap by 60 across and 140
        // down.
        auto* o = Ui("Photo", root, {(i % 2 ? 170.0f : -170.0f), 400.0f - (i / 2) * 400.0f}, {400, 540});
        auto* image = o->AddComponent<UiImage>();
        // Sizes grow from 480 x 640 to 680 x 790, and PhotoShade depends on the size, so the
        // pictures differ.
        image->sprite = Picture(480 + 40 * i, 640 + 30 * i, PhotoShade);
        // The first photo stays opaque; the others go from alpha 0.9 down to 0.5.
        if (i > 0) image->color = {1, 1, 1, 1.0f - 0.1f * i};
        collage_.push_back(o->rectTransform());
      }
    }
    if (parts & kTheme) {
      auto* border = Ui("Border", root, {0, 0}, {720, 1280});
      border->AddComponent<UiImage>()->sprite = Picture(720, 1280, BorderShade);
      if (parts & kGradient) {
        auto* g = border->AddComponent<UIGradient>();
        g->color1 = {1, 0.6f, 0.6f, 1};
        g->color2 = {0.5f, 0.6f, 1, 1};
        g->rotation = 35;
      }
      auto* badge = Ui("Badge", root, {220, 500}, {160, 160});
      badge->AddComponent<UiImage>()->sprite = Picture(200, 200, BadgeShade);
      auto* ribbon = Ui("Ribbon", root, {0, -520}, {600, 120});
      ribbon->AddComponent<UiImage>()->sprite = Picture(600, 120, RibbonShade);
    }
    if (parts & kLyrics) {
      const char* lines[] = {"Sing along tonight", "तुम ही हो मेरी आशिकी", "and the stars align", "என் உயிரே நீ தானே"};
      for (int i = 0; i < 4; ++i) {
        // The lines sit at y = 200, 90, -20 and -130; a step of 110 leaves 10 between boxes 100
        // high.
        auto* o = Ui("Lyric", root, {0, 200.0f - i * 110}, {660, 100});
        auto* t = o->AddComponent<Text>();
        t->text = lines[i];
        t->fontSize = 52;
        t->color = Color::White();
        t->alignment = TextAnchor::MiddleCenter;
        lyrics_.push_back(t);
        auto* outline = o->AddComponent<Outline>();
        outline->effectColor = {0.1f, 0.05f, 0.2f, 1};
        outline->effectDistance = {3, -3};
      }
    }
    if (parts & kParticles) {
      auto* o = engine_->CreateObject("Sparks");
      o->transform().localPosition = {0, -3, 0};
      auto* ps = o->AddComponent<ParticleSystem>();
      ps->main.startLifetime = MinMaxCurve{4};
      ps->main.startSpeed = MinMaxCurve{1.5f};
      ps->main.startSize = MinMaxCurve{0.3f};
      const bool many = parts & kCollage;
      // The cap equals rate times lifetime: 50 * 4 = 200, or 75 * 4 = 300. Change the three
      // together, or the steady count moves. At 30 frames a second the 150 warm-up steps last 5 s,
      // longer than one lifetime.
      ps->main.maxParticles = many ? 300 : 200;
      ps->emission.rateOverTime = MinMaxCurve{many ? 75.0f : 50.0f};
      ps->shape.shapeType = ShapeType::Circle;
      ps->shape.radius = 3;
      // A fixed seed, with the automatic one off, keeps the particles the same from run to run.
      ps->randomSeed = 7;
      ps->useAutoRandomSeed = false;
      auto* r = o->AddComponent<ParticleSystemRenderer>();
      r->material = std::make_shared<Material>("Sparks", "Particles/Additive");
      r->material->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
      particles_ = ps;
    }
    // Long enough for the particles to reach their steady count and for the
    // caches to hold what repeats.
    for (int i = 0; i < 150; ++i) Step();
  }

  // Sets this frame's motion and then draws it. Motion depends on the frame count, not on a clock,
  // so a slow machine draws the same sequence as a fast one.
  void Step() {
    ++frame_;
    if (photo_) {
      const float t = frame_ / 30.0f;
      // Swings between 1.0 and 1.1, so the photo never shrinks below its own size.
      const float s = 1.05f + 0.05f * std::sin(t * 0.7f);
      photo_->localScale = {s, s, 1};
      photo_->anchoredPosition = {12 * std::sin(t * 0.5f), 8 * std::cos(t * 0.3f)};
      if (parts_ & kTurning) photo_->localEulerAngles = {0, 0, 6 * std::sin(t * 2.1f)};
    }
    // Green alternates between 0.5 on even frames and 1 on odd ones, so the colour differs from
    // the previous frame's but takes just two values.
    if (parts_ & kRecolour)
      for (Text* t : lyrics_) t->color = {1, 0.5f + 0.5f * static_cast<float>(frame_ % 2), 0.8f, 1};
    if (parts_ & kPulse) {
      // Two beats a second: 1.07 at the beat, back towards 1 by a quarter a
      // frame, so the drawn scale crosses the text's 1/8 render step and back.
      const float s = 1.0f + 0.07f * std::pow(0.78f, static_cast<float>(frame_ % 15));
      // With 15 frames to a beat, the scale is 1.07 on frame 0, about 1.026 on frame 4 and 1.002
      // on frame 14, then jumps back to 1.07.
      for (Text* t : lyrics_) t->rectTransform()->localScale = {s, s, 1};
    }
    for (size_t i = 0; i < collage_.size(); ++i) {
      // Each photo runs one second ahead of the one before it, so they do not turn in unison.
      const float t = frame_ / 30.0f + static_cast<float>(i);
      collage_[i]->localEulerAngles = {0, 0, 8 * std::sin(t * 1.7f)};
      const float s = 1.0f + 0.04f * std::sin(t * 0.9f);
      collage_[i]->localScale = {s, s, 1};
    }
    // Comes last, so that the frame drawn shows the changes made above.
    engine_->Frame();
  }

  int particleCount() const { return particles_ ? particles_->particleCount() : 0; }

 private:
  GameObject* Ui(const char* name, Transform* parent, Vec2 pos, Vec2 size) {
    auto* o = engine_->CreateObject(name, parent, true);
    o->rectTransform()->anchoredPosition = pos;
    o->rectTransform()->sizeDelta = size;
    return o;
  }

  unsigned parts_;
  // Owns the engine. The raw pointers below refer to objects in its scene and must not be used
  // once it is gone.
  std::unique_ptr<quib::app::AppRun> run_;
  Engine* engine_ = nullptr;
  RectTransform* photo_ = nullptr;
  std::vector<RectTransform*> collage_;
  std::vector<Text*> lyrics_;
  ParticleSystem* particles_ = nullptr;
  int frame_ = 0;
};

// The screen is built and warmed up before the timed loop, so that cost stays out of the result.
// The library may call this several times to settle the iteration count, and each call builds a
// new scene.
void RunScreen(benchmark::State& state, unsigned parts) {
  Screen720 screen(parts);
  for (auto _ : state) screen.Step();
  // kIsRate divides the value by the measured time: 600 iterations in 2 s show as 300.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (parts & kParticles) state.counters["particles"] = screen.particleCount();
}

// The camera clearing the screen and an empty canvas: what every frame pays.
void BM_SceneEmpty(benchmark::State& s) { RunScreen(s, 0); }
void BM_ScenePhotoScaled(benchmark::State& s) { RunScreen(s, kPhoto); }
void BM_ScenePhotoTurned(benchmark::State& s) { RunScreen(s, kPhoto | kTurning); }
void BM_ScenePhotoSepia(benchmark::State& s) { RunScreen(s, kPhoto | kTone); }
void BM_SceneThemeImages(benchmark::State& s) { RunScreen(s, kTheme); }
void BM_SceneThemeWithGradient(benchmark::State& s) { RunScreen(s, kTheme | kGradient); }
void BM_SceneFourLyrics(benchmark::State& s) { RunScreen(s, kLyrics); }
void BM_SceneParticles200(benchmark::State& s) { RunScreen(s, kParticles); }
void BM_SceneFourLyricsRecoloured(benchmark::State& s) { RunScreen(s, kLyrics | kRecolour); }
void BM_SceneFourLyricsPulsing(benchmark::State& s) { RunScreen(s, kLyrics | kPulse); }
void BM_SceneFrameA_PhotoScales(benchmark::State& s) { RunScreen(s, kFrameA); }
void BM_SceneFrameB_PhotoTurns(benchmark::State& s) { RunScreen(s, kFrameB); }
void BM_SceneHeavy(benchmark::State& s) { RunScreen(s, kHeavy); }

BENCHMARK(BM_SceneEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenePhotoScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenePhotoTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenePhotoSepia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneThemeImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneThemeWithGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFourLyrics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneParticles200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFourLyricsRecoloured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFourLyricsPulsing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFrameA_PhotoScales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFrameB_PhotoTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneHeavy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
