// The beat level the scenes use is band 0 of the listener's spectrum times
// the scene's multiplier (10), compared with a threshold (10 by default, 14
// at the beat slider's reset). These tests play synthetic songs through the
// real decoder, voice and listener at 30 fps and check that the level
// crosses the threshold once on each kick and falls back between kicks.

#include "engine/audio/AudioClip.h"
#include "engine/audio/BandZeroTrace.h"

#include "tests/support/SyntheticSongs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace engine {
namespace {

constexpr float kSceneMultiplier = 10.0f;
constexpr double kFps = 30.0;

struct KickCrossings {
  int risesSoonAfter = 0;  // within 50 ms of the onset
  int rises = 0;           // from this kick to the next
  int falls = 0;
  double shareBelow = 0.0;  // of the frames from this kick to the next
};

// Counts crossings as the beat test does, in single precision: rising when the
// level goes from at most `bias` to above it, falling the other way.
std::vector<KickCrossings> CrossingsPerKick(const BandZeroTrace& trace, const std::vector<double>& kicks,
                                            float bias, int* risesBeforeFirstKick) {
  std::vector<KickCrossings> result(kicks.size());
  const double lastBeat = kicks.size() > 1 ? kicks.back() - kicks[kicks.size() - 2] : 0.5;
  std::vector<int> frames(kicks.size()), below(kicks.size());
  std::vector<float> levels(trace.band0.size());
  for (size_t f = 0; f < levels.size(); ++f) levels[f] = trace.band0[f] * kSceneMultiplier;
  *risesBeforeFirstKick = quibtest::WalkByKick(
      levels, [&](size_t f) { return trace.TimeOf(f); }, kicks, bias, [&](const quibtest::KickFrame& at) {
        const size_t k = at.kick;
        if (k + 1 == kicks.size() && at.time >= kicks[k] + lastBeat) return false;
        KickCrossings& c = result[k];
        c.rises += at.rise;
        c.falls += at.fall;
        c.risesSoonAfter += at.rise && at.time - kicks[k] <= 0.050;
        ++frames[k];
        below[k] += at.level <= bias;
        return true;
      });
  for (size_t k = 0; k < kicks.size(); ++k) result[k].shareBelow = frames[k] ? double(below[k]) / frames[k] : 0.0;
  return result;
}

void ExpectOneBeatPerKick(const BandZeroTrace& trace, const quibtest::Song& song, float bias) {
  int early = 0;
  const auto crossings = CrossingsPerKick(trace, song.kicks, bias, &early);
  EXPECT_EQ(early, 0) << "nothing fires before the first kick";
  for (size_t k = 0; k < crossings.size(); ++k) {
    const KickCrossings& c = crossings[k];
    SCOPED_TRACE("kick at " + std::to_string(song.kicks[k]) + " s");
    EXPECT_EQ(c.risesSoonAfter, 1);
    EXPECT_LE(c.rises, 1);
    EXPECT_LE(c.falls, 1);
    EXPECT_GT(c.shareBelow, 0.5);
  }
}

struct KickCase {
  double offset;  // where the kicks fall between two frames
  float bias;
};

class KickTrackCalibration : public testing::TestWithParam<KickCase> {};

TEST_P(KickTrackCalibration, EachKickCrossesOnceAndFallsBackBeforeTheNext) {
  const KickCase& c = GetParam();
  quibtest::TempDir dir;
  // 44.1 kHz mono, so the kicks also pass through resampling and channel spread.
  const quibtest::Song song = quibtest::KickTrack(c.offset, 44100, 1);
  quibtest::WriteWav(dir / "kicks.wav", song);
  const BandZeroTrace trace = BandZeroTrace::Of(AudioClip::Load(dir / "kicks.wav"), kFps);
  ExpectOneBeatPerKick(trace, song, c.bias);
}

INSTANTIATE_TEST_SUITE_P(At120Bpm, KickTrackCalibration,
                         testing::Values(KickCase{0.000, 10}, KickCase{0.008, 10}, KickCase{0.017, 10},
                                         KickCase{0.025, 10}, KickCase{0.000, 14}, KickCase{0.017, 14},
                                         KickCase{0.025, 14}),
                         [](const auto& info) {
                           return "Offset" + std::to_string(int(info.param.offset * 1000)) + "msBias" +
                                  std::to_string(int(info.param.bias));
                         });

// Two songs twenty decibels apart in loudness: a limited electronic track
// played from 48 kHz WAV and a quiet acoustic one from 44.1 kHz FLAC.
class SongCalibration : public testing::TestWithParam<std::tuple<std::string, float>> {
 protected:
  struct Played {
    quibtest::Song song;
    BandZeroTrace trace;
  };

  static void SetUpTestSuite() {
    quibtest::TempDir dir;
    auto loud = std::make_unique<Played>();
    loud->song = quibtest::LoudElectronic();
    quibtest::WriteWav(dir / "loud.wav", loud->song);
    loud->trace = BandZeroTrace::Of(AudioClip::Load(dir / "loud.wav"), kFps);

    auto quiet = std::make_unique<Played>();
    quiet->song = quibtest::QuietAcoustic(quibtest::Rms(loud->song) / 10.0);
    quibtest::WriteWav(dir / "quiet.wav", quiet->song);
    quibtest::Encode(dir / "quiet.wav", dir / "quiet.flac");
    quiet->trace = BandZeroTrace::Of(AudioClip::Load(dir / "quiet.flac"), kFps);

    songs_ = new std::map<std::string, std::unique_ptr<Played>>();
    (*songs_)["LoudElectronic"] = std::move(loud);
    (*songs_)["QuietAcoustic"] = std::move(quiet);
  }
  static void TearDownTestSuite() {
    delete songs_;
    songs_ = nullptr;
  }
  static const Played& Song(const std::string& name) { return *songs_->at(name); }

  static std::map<std::string, std::unique_ptr<Played>>* songs_;
};

std::map<std::string, std::unique_ptr<SongCalibration::Played>>* SongCalibration::songs_ = nullptr;

TEST_P(SongCalibration, EachKickCrossesOnceAndFallsBackBeforeTheNext) {
  const auto& [name, bias] = GetParam();
  const Played& played = Song(name);
  ExpectOneBeatPerKick(played.trace, played.song, bias);
}

TEST_F(SongCalibration, TheSongsAreTenfoldApartInLoudness) {
  const double ratio = quibtest::Rms(Song("LoudElectronic").song) / quibtest::Rms(Song("QuietAcoustic").song);
  EXPECT_NEAR(ratio, 10.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(DefaultAndResetThresholds, SongCalibration,
                         testing::Combine(testing::Values("LoudElectronic", "QuietAcoustic"),
                                          testing::Values(10.0f, 14.0f)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "Bias" + std::to_string(int(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace engine
