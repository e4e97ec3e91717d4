#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/BandZeroTrace.h"
#include "engine/audio/BeatPulse.h"
#include "engine/audio/BeatThreshold.h"
#include "engine/audio/OnsetLevel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <memory>
#include <random>
#include <vector>

namespace {

const engine::AudioFormat kFormat{48000, 2};

// Ten seconds of bass, tone and noise: content makes no difference to an FFT,
// but keeps the mix from being all zeros.
engine::AudioClipPtr TestClip() {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
  std::vector<float> samples(static_cast<size_t>(kFormat.sampleRate) * 10 * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i / 2) / kFormat.sampleRate;
    samples[i] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 60 * t) + 0.2 * std::sin(2 * std::numbers::pi * 440 * t)) +
                 noise(rng);
  }
  return std::make_shared<const engine::AudioClip>("bench", kFormat, std::move(samples));
}

struct Scene {
  engine::AudioListener listener;
  std::vector<std::shared_ptr<engine::AudioVoice>> voices;
  std::vector<float> bands = std::vector<float>(128);

  Scene(int voiceCount, int window) : listener(kFormat, window) {
    const auto clip = TestClip();
    for (int v = 0; v < voiceCount; ++v) {
      auto voice = std::make_shared<engine::AudioVoice>(kFormat);
      voice->SetClip(clip);
      voice->Play();
      listener.Attach(voice);
      voices.push_back(std::move(voice));
    }
  }
  void KeepPlaying() {
    for (auto& voice : voices) {
      if (!voice->IsPlaying()) voice->Play();
    }
  }
};

// What one frame costs the engine: mix 1/30 s, then one spectrum request.
void BM_FrameOfAudioAndSpectrum(benchmark::State& state) {
  Scene scene(1, 0);
  for (auto _ : state) {
    scene.listener.Advance(1.0 / 30);
    scene.listener.GetSpectrumData(scene.bands.data());
    benchmark::DoNotOptimize(scene.bands[0]);
    scene.KeepPlaying();
  }
}
BENCHMARK(BM_FrameOfAudioAndSpectrum);

// The spectrum request alone, by window length.
void BM_Spectrum(benchmark::State& state) {
  Scene scene(1, static_cast<int>(state.range(0)));
  scene.listener.Advance(0.5);
  for (auto _ : state) {
    scene.listener.GetSpectrumData(scene.bands.data());
    benchmark::DoNotOptimize(scene.bands[0]);
  }
}
BENCHMARK(BM_Spectrum)->Arg(2048)->Arg(4096)->Arg(8192);

// Mixing 1/30 s of audio, by the number of voices playing.
void BM_Mix(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    scene.listener.Advance(1.0 / 30);
    benchmark::DoNotOptimize(scene.listener.Output().data());
    scene.KeepPlaying();
  }
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(4)->Arg(16);

// The onset level's own work per frame, on the recent window's bins.
void BM_OnsetLevel(benchmark::State& state) {
  Scene scene(1, 0);
  const int window = engine::OnsetLevel::WindowFor(kFormat.sampleRate);
  std::vector<float> bins(static_cast<size_t>(window / 2));
  engine::OnsetLevel onset(kFormat.sampleRate, window);
  scene.listener.Advance(0.5);
  scene.listener.GetRecentSpectrumData(bins.data(), static_cast<int>(bins.size()), window);
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 30;
    benchmark::DoNotOptimize(onset.Next(bins, t));
  }
}
BENCHMARK(BM_OnsetLevel);

// The recent window's spectrum the onset level reads, every bin.
void BM_RecentSpectrum(benchmark::State& state) {
  Scene scene(1, 0);
  const int window = engine::OnsetLevel::WindowFor(kFormat.sampleRate);
  std::vector<float> bins(static_cast<size_t>(window / 2));
  scene.listener.Advance(0.5);
  for (auto _ : state) {
    scene.listener.GetRecentSpectrumData(bins.data(), static_cast<int>(bins.size()), window);
    benchmark::DoNotOptimize(bins[1]);
  }
}
BENCHMARK(BM_RecentSpectrum);

// The threshold suggested for a five-minute song: its onset level over the
// whole song at 30 fps, then the search over thresholds.
std::shared_ptr<const engine::AudioClip> FiveMinuteSong() {
  const int seconds = 300;
  std::vector<float> samples(static_cast<size_t>(kFormat.sampleRate) * seconds * 2);
  for (size_t i = 0; i < samples.size() / 2; ++i) {
    const double t = static_cast<double>(i) / kFormat.sampleRate;
    const double inBeat = std::fmod(t, 0.5);
    const double v = 0.8 * std::exp(-inBeat / 0.05) * std::sin(2 * std::numbers::pi * 55 * inBeat) +
                     0.1 * std::sin(2 * std::numbers::pi * 220 * t);
    samples[2 * i] = samples[2 * i + 1] = static_cast<float>(v);
  }
  return std::make_shared<const engine::AudioClip>("five minutes", kFormat, std::move(samples));
}

void BM_SuggestFiveMinuteSong(benchmark::State& state) {
  const auto clip = FiveMinuteSong();
  for (auto _ : state) {
    const auto trace = engine::BandZeroTrace::Of(clip, 30.0, engine::FftWindow::Hamming, true);
    benchmark::DoNotOptimize(engine::SuggestThreshold(trace.onset, trace.fps));
  }
}
BENCHMARK(BM_SuggestFiveMinuteSong)->Unit(benchmark::kMillisecond)->Iterations(3);

// The beats of the same song for the pulse level: its onset envelopes, tempo
// and beat chain.
void BM_TrackBeatsFiveMinuteSong(benchmark::State& state) {
  const auto clip = FiveMinuteSong();
  for (auto _ : state) benchmark::DoNotOptimize(engine::TrackBeats(*clip).beats.size());
}
BENCHMARK(BM_TrackBeatsFiveMinuteSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
