// The beat as a viewer sees it: a scene with a fill bar, a pulsing square, a
// tinted square, a lit picture and a particle cloud, run as the front end runs
// it (its types and module systems, the listener, the renderer, the fixed
// clock). Each region of the screen must change on a kick and come back
// between kicks.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Setup.h"
#include "beat/AudioSpectrum.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/view/RenderSystem.h"
#include "tests/support/Golden.h"

namespace quibtest {
namespace {

const std::string kFixtures = std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/beat/";

// A kick as the analyser meets it in a song: a 55 Hz thump decaying over a
// quarter of a second.
std::shared_ptr<engine::AudioClipAsset> Kicks(const std::vector<double>& at, double seconds) {
  const int rate = 48000;
  std::vector<float> pcm(static_cast<size_t>(seconds * rate) * 2, 0.0f);
  for (double k : at)
    for (int i = 0; i < rate / 4; ++i) {
      const double t = static_cast<double>(i) / rate;
      const auto v = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 55 * t) * std::exp(-t * 14));
      const size_t n = static_cast<size_t>(k * rate) + i;
      if (2 * n + 1 < pcm.size()) pcm[2 * n] = pcm[2 * n + 1] = v;
    }
  return std::make_shared<engine::AudioClipAsset>(
      std::make_shared<engine::AudioClip>("kicks", engine::AudioFormat{}, std::move(pcm)));
}

// Screen boxes on the 360 x 640 test screen, each around one effect's subject
// with a margin for how far the beat takes it.
struct Box {
  int x0, y0, x1, y1;
};

double Channel(uint32_t px, int shift) { return (px >> shift & 0xff) / 255.0; }

// Share of pixels brighter than mid-grey.
double LitShare(const engine::Image& img, Box b) {
  long lit = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) lit += Channel(img.At(x, y), 8) > 0.5;
  return static_cast<double>(lit) / ((b.x1 - b.x0) * (b.y1 - b.y0));
}

double MeanOf(const engine::Image& img, Box b, const std::function<double(uint32_t)>& f) {
  double sum = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) sum += f(img.At(x, y));
  return sum / ((b.x1 - b.x0) * (b.y1 - b.y0));
}

// Mean per-pixel change since the previous frame: how fast the picture moves.
double Motion(const engine::Image& img, const engine::Image& prev, Box b) {
  double sum = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      for (int s : {16, 8, 0}) sum += std::fabs(Channel(img.At(x, y), s) - Channel(prev.At(x, y), s));
  return sum / ((b.x1 - b.x0) * (b.y1 - b.y0));
}

struct Region {
  const char* name;
  std::function<double(const engine::Image& now, const engine::Image& prev)> measure;
  double rise;  // the least change a beat must show
};

const std::vector<Region>& Regions() {
  static const std::vector<Region> regions = {
      {"fill bar grows", [](const auto& i, const auto&) { return LitShare(i, {10, 95, 170, 145}); }, 0.6},
      {"square grows", [](const auto& i, const auto&) { return LitShare(i, {195, 45, 345, 195}); }, 0.25},
      {"square turns red",
       [](const auto& i, const auto&) {
         return MeanOf(i, {45, 275, 135, 365}, [](uint32_t p) { return Channel(p, 16) - Channel(p, 8); });
       },
       0.6},
      {"lit picture brightens",
       [](const auto& i, const auto&) {
         return MeanOf(i, {225, 275, 315, 365}, [](uint32_t p) { return Channel(p, 8); });
       },
       0.3},
      {"particles speed up", [](const auto& i, const auto& p) { return Motion(i, p, {60, 390, 300, 630}); }, 0.01},
  };
  return regions;
}

class RenderedBeat : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    engine::Run::Current().screen.width = 360;
    engine::Run::Current().screen.height = 640;
    run_ = std::make_unique<quib::app::AppRun>(
        quib::app::SceneRunSettings(quib::app::RunMode::SceneVideo, kFixtures + "pulse.scene.json"));
    engine_ = &run_->engine();
    render_ = run_->render();
  }
  void TearDown() override {
    run_.reset();
    engine::Log::SetStderr(true);
  }

  // One frame; returns each region's measure and keeps the level it ran with.
  std::vector<double> Frame() {
    prev_ = render_->Screen();
    engine_->Frame();
    levels_.push_back(quib::AudioSpectrum::spectrumValue);
    std::vector<double> m;
    for (const auto& r : Regions()) m.push_back(r.measure(render_->Screen(), prev_.Empty() ? render_->Screen() : prev_));
    return m;
  }

  std::unique_ptr<quib::app::AppRun> run_;
  engine::Engine* engine_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  engine::Image prev_;
  std::vector<float> levels_;
};

TEST_F(RenderedBeat, EachEffectShowsOnAKickAndReturnsBetweenKicks) {
  auto* song = engine_->Find("Music")->GetComponent<engine::AudioSource>();
  song->clip = Kicks({1.0, 2.0}, 3);
  song->Play();
  std::vector<std::vector<double>> frames;  // [frame][region]
  for (int f = 0; f < 85; ++f) {
    frames.push_back(Frame());
    if (f == 31) {
      EXPECT_TRUE(quib::test::MatchesGolden(render_->Screen(), kFixtures + "pulse_on_kick.png"));
    }
  }

  // The frames in which the analyser first heard each kick.
  std::vector<size_t> kicks;
  for (size_t f = 1; f < levels_.size(); ++f)
    if (levels_[f] > 10 && levels_[f - 1] <= 10) kicks.push_back(f);
  ASSERT_EQ(kicks.size(), 2u);
  EXPECT_NEAR(kicks[0] / 30.0, 1.0, 1.5 / 30);
  EXPECT_NEAR(kicks[1] / 30.0, 2.0, 1.5 / 30);

  for (size_t r = 0; r < Regions().size(); ++r) {
    SCOPED_TRACE(Regions()[r].name);
    const double rest = frames[kicks[0] - 2][r];
    for (size_t k : kicks) {
      // The beat value is drawn in the frame after the kick is heard (the
      // routine's first step writes the present value).
      const double on = std::max(frames[k + 1][r], frames[k + 2][r]);
      EXPECT_GT(on - rest, Regions()[r].rise) << "kick at frame " << k << ": " << rest << " -> " << on;
      // Two thirds of a second later the picture is back where it rested.
      const double after = frames[k + 20][r];
      EXPECT_LT(std::fabs(after - rest), 0.1 * (on - rest)) << "kick at frame " << k << ": " << after;
    }
  }
}

TEST_F(RenderedBeat, AHeldLevelPulsesOnceOnEachEdgeAndRestsInBetween) {
  // The level set by hand, with the analyser gone: a bass note held above
  // the threshold for a second gives one pulse as it starts and one as it
  // ends; the picture rests while the note holds.
  engine_->DestroyImmediate(engine_->Find("Music"));
  auto level = [this](float v, int n) {
    std::vector<std::vector<double>> out;
    for (int i = 0; i < n; ++i) {
      quib::AudioSpectrum::spectrumValue = v;
      out.push_back(Frame());
    }
    return out;
  };
  const auto quiet = level(0, 30);
  const auto held = level(20, 30);
  const auto after = level(0, 30);
  for (size_t r = 0; r < Regions().size(); ++r) {
    SCOPED_TRACE(Regions()[r].name);
    const double rest = quiet.back()[r];
    const double jump = Regions()[r].rise;
    EXPECT_LT(quiet[quiet.size() - 2][r] - rest, jump / 10) << "still before the note";
    EXPECT_GT(std::max(held[1][r], held[2][r]) - rest, jump) << "rising edge";
    EXPECT_LT(std::fabs(held.back()[r] - rest), jump / 10) << "rests while the note holds";
    EXPECT_GT(std::max(after[1][r], after[2][r]) - rest, jump) << "falling edge";
    EXPECT_LT(std::fabs(after.back()[r] - rest), jump / 10) << "rests after the note";
  }
}

}  // namespace
}  // namespace quibtest
