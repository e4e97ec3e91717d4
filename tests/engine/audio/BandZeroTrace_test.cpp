/*
 * Checks the trace of spectrum band 0 taken over a whole clip at a fixed frame rate. The clips are
 * silent up to an onset and then hold a bass tone, so the values must be zero up to the onset and
 * positive after it. That shows each window ends at its own frame's time and does not look ahead.
 */
#include "engine/audio/BandZeroTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Silence until `onset`, then a 60 Hz tone, `seconds` long in all.
AudioClipPtr BassFrom(double onset, double seconds) {
  const AudioFormat format{48000, 2};
  // Rounded, because a product such as 1.01 * 48000 may land just below the whole number and lose
  // a frame when cut.
  const auto frames = static_cast<size_t>(std::llround(seconds * format.sampleRate));
  std::vector<float> samples(frames * 2, 0.0f);
  for (size_t i = static_cast<size_t>(onset * format.sampleRate); i < frames; ++i) {
    const auto v = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 60.0 * i / format.sampleRate));
    samples[i * 2] = samples[i * 2 + 1] = v;
  }
  return std::make_shared<const AudioClip>("bass", format, std::move(samples));
}

TEST(BandZeroTrace, GivesOneValuePerFrameWithTheWindowEndingAtThatFramesTime) {
  struct Case {
    double seconds;
    double fps;
    size_t frames;
  };
  // A part step at the end counts as a frame: 1.01 s at 30 fps is 30.3 steps, so 31 values.
  for (const Case c : {Case{1.0, 30.0, 30}, Case{1.01, 30.0, 31}, Case{1.0, 24.0, 24}, Case{0.5, 60.0, 30}}) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.fps) + " fps");
    const double onset = c.seconds / 2;
    const BandZeroTrace trace = BandZeroTrace::Of(BassFrom(onset, c.seconds), c.fps);
    ASSERT_EQ(trace.band0.size(), c.frames);
    for (size_t f = 0; f < trace.band0.size(); ++f) {
      if (trace.TimeOf(f) <= onset) {
        EXPECT_EQ(trace.band0[f], 0.0f) << "frame " << f;
      } else {
        EXPECT_GT(trace.band0[f], 0.0f) << "frame " << f;
      }
    }
    // The last step may run past the clip's end into silence; the one before
    // holds a full window of the tone.
    EXPECT_NEAR(trace.band0[c.frames - 2], SpectrumAnalyser::kBandGain * 0.5, 1.0);
  }
}

TEST(BandZeroTrace, RefusesWhatItCannotPlay) {
  EXPECT_THROW(BandZeroTrace::Of(nullptr), std::invalid_argument);
  EXPECT_THROW(BandZeroTrace::Of(BassFrom(0, 1), 0.0), std::invalid_argument);
  EXPECT_THROW(BandZeroTrace::Of(BassFrom(0, 1), std::nan("")), std::invalid_argument);
  // At 48 kHz such a step is 0.000048 of a sample, so the playback could not move.
  EXPECT_THROW(BandZeroTrace::Of(BassFrom(0, 1), 1e9), std::invalid_argument) << "steps of no sample at all";
}

}  // namespace
}  // namespace engine
