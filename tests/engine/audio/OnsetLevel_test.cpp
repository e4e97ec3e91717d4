// The onset level and the pulse level on songs made by the test, played
// through the real decoder, voice and listener at 30 fps: each kick gives one
// short pulse (one rising crossing soon after it, the fall within 100 ms), at
// the default threshold 14 and at the threshold suggested for the song,
// whatever the song's loudness and whether a bass is held under the kicks.

#include "engine/audio/AudioClip.h"
#include "engine/audio/BandZeroTrace.h"
#include "engine/audio/BeatPulse.h"
#include "engine/audio/BeatThreshold.h"
#include "engine/audio/OnsetLevel.h"

#include "tests/support/SyntheticSongs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
namespace {

constexpr double kFps = 30.0;
constexpr float kDefaultBias = 14.0f;

BandZeroTrace Played(const quibtest::Song& song, const std::string& file = "song.wav",
                     AudioClipPtr* decoded = nullptr) {
  quibtest::TempDir dir;
  quibtest::WriteWav(dir / file, song);
  AudioClipPtr clip = AudioClip::Load(dir / file);
  if (decoded) *decoded = clip;
  return BandZeroTrace::Of(clip, kFps, FftWindow::Hamming, true);
}

// The pulse level at the trace's frames, on the beats tracked over the clip.
std::vector<float> PulseTrace(const BandZeroTrace& trace, const AudioClip& clip) {
  const BeatGrid grid = TrackBeats(clip);
  std::vector<float> level(trace.band0.size());
  for (size_t f = 0; f < level.size(); ++f) level[f] = PulseLevel::At(grid.beats, trace.TimeOf(f));
  return level;
}

struct Pulse {
  double rise = -1;  // first rising crossing after the kick, s after it
  int rises = 0;     // from the kick to the next
  double fall = -1;  // the falling crossing after that rise, s after the rise
};

// Crossings as the beat test counts them, grouped by the kick they follow.
std::vector<Pulse> PulsesPerKick(const BandZeroTrace& trace, const std::vector<float>& levels,
                                 const std::vector<double>& kicks, float bias, int* risesBeforeFirstKick) {
  std::vector<Pulse> pulses(kicks.size());
  double riseTime = -1;
  size_t riseKick = 0;
  *risesBeforeFirstKick = quibtest::WalkByKick(
      levels, [&](size_t f) { return trace.TimeOf(f); }, kicks, bias, [&](const quibtest::KickFrame& at) {
        if (at.rise) {
          Pulse& p = pulses[at.kick];
          if (p.rises++ == 0) p.rise = at.time - kicks[at.kick];
          riseTime = at.time;
          riseKick = at.kick;
        }
        if (at.fall && riseTime >= 0) {
          if (pulses[riseKick].fall < 0) pulses[riseKick].fall = at.time - riseTime;
          riseTime = -1;
        }
        return true;
      });
  return pulses;
}

void ExpectOnePulsePerKick(const BandZeroTrace& trace, const std::vector<float>& levels, const quibtest::Song& song,
                           float bias) {
  int early = 0;
  const auto pulses = PulsesPerKick(trace, levels, song.kicks, bias, &early);
  EXPECT_EQ(early, 0) << "nothing fires before the first kick";
  for (size_t k = 0; k < pulses.size(); ++k) {
    const Pulse& p = pulses[k];
    SCOPED_TRACE("kick at " + std::to_string(song.kicks[k]) + " s, threshold " + std::to_string(bias));
    EXPECT_GE(p.rise, 0.0);
    EXPECT_LE(p.rise, 0.050);
    EXPECT_EQ(p.rises, 1);
    EXPECT_GE(p.fall, 0.0) << "the level falls back";
    EXPECT_LE(p.fall, 0.100) << "both crossings of a kick within 100 ms";
  }
}

struct SongCase {
  std::string name;
  std::function<quibtest::Song()> make;
  std::string file = "song.wav";
};

class OnsetLevelSongs : public testing::TestWithParam<SongCase> {};

TEST_P(OnsetLevelSongs, OnePulsePerKickAtTheDefaultAndAtTheSuggestion) {
  const quibtest::Song song = GetParam().make();
  AudioClipPtr clip;
  const BandZeroTrace trace = Played(song, GetParam().file, &clip);
  const std::vector<float> pulse = PulseTrace(trace, *clip);
  for (const auto& [name, levels] : {std::pair{"onset", &trace.onset}, std::pair{"pulse", &pulse}}) {
    SCOPED_TRACE(std::string(name) + " level");
    ExpectOnePulsePerKick(trace, *levels, song, kDefaultBias);
    const auto suggestion = SuggestThreshold(*levels, trace.fps);
    ASSERT_TRUE(suggestion.has_value());
    EXPECT_NEAR(suggestion->pulseSeconds, song.kicks[1] - song.kicks[0], 0.02);
    ExpectOnePulsePerKick(trace, *levels, song, suggestion->bias);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Synthetic, OnsetLevelSongs,
    testing::Values(SongCase{"KickTrackOffset0", [] { return quibtest::KickTrack(0.000, 44100, 1, 20); }},
                    SongCase{"KickTrackOffset8", [] { return quibtest::KickTrack(0.008, 44100, 1, 20); }},
                    SongCase{"KickTrackOffset17", [] { return quibtest::KickTrack(0.017, 44100, 1, 20); }},
                    SongCase{"KickTrackOffset25", [] { return quibtest::KickTrack(0.025, 44100, 1, 20); }},
                    SongCase{"LoudElectronic", [] { return quibtest::LoudElectronic(); }},
                    SongCase{"QuietAcoustic", [] { return quibtest::QuietAcoustic(0.0058); }},
                    SongCase{"SubBassUnderKicks", [] { return quibtest::SubBassUnderKicks(); }},
                    // Twelve decibels louder from half-way: the loudness is divided out.
                    SongCase{"LouderHalfWay",
                             [] {
                               quibtest::Song s = quibtest::LoudElectronic();
                               for (float& x : s.samples) x *= 0.25f;
                               // Read before the move: argument order is the compiler's.
                               const double from = s.kicks[16] - 0.1;
                               return quibtest::LouderFrom(std::move(s), from, 4.0);
                             }}),
    [](const auto& info) { return info.param.name; });

TEST(OnsetLevel, SilenceGivesNoCrossingAndNoSuggestion) {
  quibtest::Song silence{48000, 2, std::vector<float>(48000 * 2 * 12, 0.0f), {}};
  AudioClipPtr clip;
  const BandZeroTrace trace = Played(silence, "song.wav", &clip);
  EXPECT_TRUE(RisingCrossings(trace.onset, 0.0f).empty());
  EXPECT_FALSE(SuggestThreshold(trace.onset, trace.fps).has_value());
  EXPECT_TRUE(TrackBeats(*clip).beats.empty()) << "no beats, so the pulse level stays 0";
}

TEST(PulseLevel, HeldThenFallsAndIsZeroBeforeTheFirstBeat) {
  const std::vector<double> beats = {1.0, 1.5};
  EXPECT_EQ(PulseLevel::At(beats, 0.99), 0.0f);
  EXPECT_EQ(PulseLevel::At(beats, 1.0), PulseLevel::kPeak);
  EXPECT_EQ(PulseLevel::At(beats, 1.0 + PulseLevel::kHoldSeconds * 0.99), PulseLevel::kPeak);
  EXPECT_NEAR(PulseLevel::At(beats, 1.0 + PulseLevel::kHoldSeconds + PulseLevel::kFallSeconds / 2),
              PulseLevel::kPeak / 2, 0.01);
  EXPECT_EQ(PulseLevel::At(beats, 1.2), 0.0f);
  EXPECT_EQ(PulseLevel::At(beats, 1.51), PulseLevel::kPeak);
  EXPECT_EQ(PulseLevel::At({}, 1.0), 0.0f);
}

TEST(OnsetLevel, TooShortASongGivesNoSuggestion) {
  const quibtest::Song song = quibtest::KickTrack(0.0, 44100, 1, 12);  // 6.5 s
  ASSERT_LT(song.Seconds(), kMinSuggestionSeconds);
  const BandZeroTrace trace = Played(song);
  EXPECT_EQ(RisingCrossings(trace.onset, kDefaultBias).size(), song.kicks.size()) << "it still beats";
  EXPECT_FALSE(SuggestThreshold(trace.onset, trace.fps).has_value());
}

TEST(OnsetLevel, TimeThatDoesNotMoveKeepsTheLevel) {
  OnsetLevel onset(48000, 2048);
  std::vector<float> bins(1024, 0.0f);
  onset.Next(bins, 0.1);
  bins[3] = 5.0f;
  const float rose = onset.Next(bins, 0.133);
  EXPECT_GT(rose, 0.0f);
  EXPECT_EQ(onset.Next(bins, 0.133), rose) << "no new audio: the same level, not a fall to 0";
  EXPECT_EQ(onset.Next(bins, 0.166), 0.0f) << "a held level is no onset";
}

TEST(BeatMatch, RecallAndPrecisionWithinTheTolerance) {
  const std::vector<double> reference = {1.0, 1.5, 2.0, 2.5};
  // 1.06 hits 1.0; 1.58 is 80 ms late; 2.0 hits; 0.5 lies before the
  // references and is left out; 2.2 is off every beat.
  const std::vector<double> crossings = {0.5, 1.06, 1.58, 2.0, 2.2};
  const BeatMatch m = MatchBeats(crossings, reference);
  EXPECT_EQ(m.referencesHit, 2u);
  EXPECT_EQ(m.crossings, 4u);
  EXPECT_EQ(m.crossingsNear, 2u);
  EXPECT_DOUBLE_EQ(m.Recall(), 0.5);
  EXPECT_DOUBLE_EQ(m.Precision(), 0.5);
}

}  // namespace
}  // namespace engine
