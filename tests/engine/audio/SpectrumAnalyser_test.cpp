/*
 * Feeds sine waves of known frequency and amplitude through the analyser and checks the level read
 * in each band, so the expected values come from arithmetic instead of recorded output. The tests
 * build a wave, run it through a helper that returns the bands, and compare them with the gain
 * constant times the amplitude. The last tests cover input held in two pieces, the sizes that are
 * refused, and how the listener picks a window length for a sample rate.
 */
#include "engine/audio/SpectrumAnalyser.h"

#include "engine/audio/AudioListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 48000;

std::vector<float> Sine(double freq, double amplitude, int count, double phase = 0.0) {
  std::vector<float> samples(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    samples[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * freq * i / kRate + phase));
  }
  return samples;
}

// The samples go in as the older piece with an empty newer one, so their count must equal the
// analyser's window length.
std::vector<float> Analyse(SpectrumAnalyser& analyser, const std::vector<float>& samples, FftWindow window,
                           int bands = 128) {
  std::vector<float> out(static_cast<size_t>(bands));
  analyser.Analyse(samples, {}, window, out);
  return out;
}

// Band b of 128 over 0..24 kHz spans [187.5 b, 187.5 (b + 1)) Hz.
double BandCentre(int band) { return 187.5 * band + 93.75; }

TEST(SpectrumAnalyser, ASineReadsGainTimesItsAmplitudeInItsBandWhateverTheWindow) {
  SpectrumAnalyser analyser(2048);
  const FftWindow windows[] = {FftWindow::Rectangular, FftWindow::Triangle, FftWindow::Hamming,
                               FftWindow::Hanning,     FftWindow::Blackman, FftWindow::BlackmanHarris};
  for (FftWindow window : windows) {
    for (int band : {0, 1, 8, 60, 127}) {
      for (double amplitude : {0.025, 0.5}) {
        SCOPED_TRACE("window " + std::to_string(static_cast<int>(window)) + ", band " + std::to_string(band));
        const auto bands = Analyse(analyser, Sine(BandCentre(band), amplitude, 2048), window);
        EXPECT_NEAR(bands[static_cast<size_t>(band)], SpectrumAnalyser::kBandGain * amplitude,
                    0.03 * SpectrumAnalyser::kBandGain * amplitude);
        for (int other = 0; other < 128; ++other) {
          // A window spreads a tone into the neighbouring bands, so those are exempt. The
          // rectangular window leaks much further, so only its peak is checked.
          if (std::abs(other - band) > 1 && window != FftWindow::Rectangular) {
            ASSERT_LT(bands[static_cast<size_t>(other)], 0.02 * bands[static_cast<size_t>(band)]) << "band " << other;
          }
        }
      }
    }
  }
}

TEST(SpectrumAnalyser, TheScaleDoesNotDependOnWindowLengthOrBandCount) {
  for (int size : {2048, 4096, 8192}) {
    SpectrumAnalyser analyser(size);
    for (int bands : {128, 64, 1}) {
      SCOPED_TRACE(std::to_string(size) + " samples, " + std::to_string(bands) + " bands");
      // 93.75 Hz lies in band 0 for each count: the band ends at 187.5 Hz with 128 bands, 375 Hz
      // with 64 and 24 kHz with 1.
      const auto out = Analyse(analyser, Sine(93.75, 0.1, size), FftWindow::Hamming, bands);
      EXPECT_NEAR(out[0], SpectrumAnalyser::kBandGain * 0.1, 0.03 * SpectrumAnalyser::kBandGain * 0.1);
    }
  }
}

// The reason for a long window: a 50 Hz kick's band 0 must not flicker with
// the phase at which a frame happens to catch the wave.
TEST(SpectrumAnalyser, BandZeroOfASteady50HzToneIsSteadyAcrossPhases) {
  // At 48 kHz this is 2048 samples, about 42.7 ms, a little over two periods of 50 Hz.
  SpectrumAnalyser analyser(AudioListener::SpectrumWindowFor(kRate));
  float low = 1e9f, high = 0.0f;
  // 24 steps of pi/12 go once round the full circle of phases.
  for (int k = 0; k < 24; ++k) {
    const float v = Analyse(analyser, Sine(50.0, 0.5, analyser.WindowSize(), k * std::numbers::pi / 12), FftWindow::Hamming)[0];
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_LT(high / low, 1.01f);
}

TEST(SpectrumAnalyser, ReadsTheTwoHalvesOfARingInOrder) {
  SpectrumAnalyser analyser(2048);
  const auto whole = Sine(1000.0, 0.3, 2048);
  std::vector<float> older(whole.begin(), whole.begin() + 700), newer(whole.begin() + 700, whole.end());
  std::vector<float> split(128);
  analyser.Analyse(older, newer, FftWindow::Hamming, split);
  EXPECT_EQ(split, Analyse(analyser, whole, FftWindow::Hamming));
}

TEST(SpectrumAnalyser, RefusesSizesItCannotServe) {
  // 1000 is not a power of two. 128 is one, so it is refused for its size.
  EXPECT_THROW(SpectrumAnalyser(1000), std::invalid_argument);
  EXPECT_THROW(SpectrumAnalyser(128), std::invalid_argument);
  SpectrumAnalyser analyser(2048);
  // One band more than half the window: 2048 / 2 = 1024.
  std::vector<float> out(1025);
  EXPECT_THROW(analyser.Analyse(std::vector<float>(2048), {}, FftWindow::Hamming, out), std::invalid_argument);
  out.resize(128);
  EXPECT_THROW(analyser.Analyse(std::vector<float>(2047), {}, FftWindow::Hamming, out), std::invalid_argument);
  EXPECT_THROW(analyser.Analyse(std::vector<float>(2048), {}, FftWindow::Hamming, std::span<float>()),
               std::invalid_argument);
}

TEST(SpectrumAnalyser, ListenerWindowCoversFortyMillisecondsAndAtLeast2048Samples) {
  // Forty milliseconds at 48000 is 1920 samples, rounded up to 2048; at 96000 it is 3840, giving
  // 4096. At 22050 it is only 882, so the floor of 2048 applies.
  const std::pair<int, int> cases[] = {{22050, 2048}, {44100, 2048}, {48000, 2048}, {96000, 4096}, {192000, 8192}};
  for (const auto& [rate, size] : cases) EXPECT_EQ(AudioListener::SpectrumWindowFor(rate), size) << rate;
}

}  // namespace
}  // namespace engine
