// One engine frame with a playing song, the analyser and N effects of four
// kinds (fill, scale, spin, light) on N objects: the audio step, one spectrum
// per frame, N beat tests with their easing, and the routines of the beats.
// The song's 60 Hz bursts cross the threshold four times a second, so beat
// routines start and run as in a real song. No cameras draw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/Setup.h"
#include "beat/AudioSpectrum.h"
#include "beat/SynchronizeImageFill.h"
#include "beat/SynchronizeLight.h"
#include "beat/SynchronizeRotation.h"
#include "beat/SynchronizeScale.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/fx/LightSource.h"
#include "engine/ui/UiImage.h"

namespace {

std::shared_ptr<engine::AudioClipAsset> Bursts(double seconds) {
  const int rate = 48000;
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<float> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double on = std::fmod(t, 0.5) < 0.1 ? 0.5 : 0.0;
    pcm[2 * i] = pcm[2 * i + 1] = static_cast<float>(on * std::sin(2 * std::numbers::pi * 60 * t));
  }
  return std::make_shared<engine::AudioClipAsset>(
      std::make_shared<engine::AudioClip>("bursts", engine::AudioFormat{}, std::move(pcm)));
}

quib::app::RunSettings BeatsRun() {
  quib::app::RunSettings s;
  s.mode = quib::app::RunMode::Beats;
  return s;
}

// The looping song with its analyser, set up before the analyser's first frame.
void AddSong(engine::Engine& engine, quib::LevelKind level) {
  auto* song = engine.CreateObject("Song");
  song->SetActive(false);
  auto* source = song->AddComponent<engine::AudioSource>();
  source->clip = Bursts(level == quib::LevelKind::pulse ? 8 : 4);
  // The pulse level reads the song's beats, found before it plays.
  if (level == quib::LevelKind::pulse) source->clip->WaitForSuggestedBias();
  source->loop = true;
  auto* analyser = song->AddComponent<quib::AudioSpectrum>();
  analyser->specturmMultipler = 10;
  analyser->level = level;
  song->SetActive(true);
}

void BM_AnalyserAndEffects(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  quib::app::AppRun run(BeatsRun());
  engine::Engine& engine = run.engine();
  AddSong(engine, quib::LevelKind::band);
  for (int i = 0; i < n; ++i) {
    auto* go = engine.CreateObject("Effect", nullptr, true);
    switch (i % 4) {
      case 0:
        go->AddComponent<engine::UiImage>();
        go->AddComponent<quib::SynchronizeImageFill>();
        break;
      case 1: go->AddComponent<quib::SynchronizeScale>(); break;
      case 2: go->AddComponent<quib::SynchronizeRotation>()->max = 90; break;
      default:
        go->AddComponent<engine::LightSource>();
        go->AddComponent<quib::SynchronizeLight>()->max = 2;
    }
  }
  engine.Advance(1);  // past the first frames and into the song
  for (auto _ : state) engine.Frame();
  state.counters["effects"] = n;
  state.counters["ns/effect"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  quib::AudioSpectrum::spectrumValue = 0;
}

// The analyser alone in a frame (no effects), on band 0, the onset level and
// the pulse level: the differences are what the other levels add.
void BM_Analyser(benchmark::State& state) {
  quib::app::AppRun run(BeatsRun());
  engine::Engine& engine = run.engine();
  const auto level = static_cast<quib::LevelKind>(state.range(0));
  AddSong(engine, level);
  engine.Advance(1);
  for (auto _ : state) engine.Frame();
  state.SetLabel(level == quib::LevelKind::band ? "band" : level == quib::LevelKind::onset ? "onset" : "pulse");
  quib::AudioSpectrum::spectrumValue = 0;
}
BENCHMARK(BM_Analyser)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_AnalyserAndEffects)->Arg(10)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
