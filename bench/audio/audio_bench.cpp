#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioVoice.h"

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

}  // namespace

BENCHMARK_MAIN();
