// The analyser on the onset level in a running engine: it publishes the onset
// level, and once the song's suggestion is ready, effects set to take it
// follow it; a song too short to suggest from leaves every threshold as set.
// On the pulse level, effects rise once on each of the song's beats.
#include <gtest/gtest.h>

#include "beat/AudioSpectrum.h"
#include "beat/SoundSyncer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "tests/support/SyntheticSongs.h"

namespace quibtest {
namespace {

class BeatTimes : public quib::SoundSyncer {
 public:
  std::vector<double> rises;  // engine time of each rising crossing
  void OnBeat() override {
    SoundSyncer::OnBeat();
    if (m_AudioValue > bias) rises.push_back(engine::Time::time());
  }
};

struct Played {
  float followerBias = 0;
  float fixedBias = 0;
  size_t followerRises = 0;
  std::vector<double> rises;
  std::optional<float> suggestion;
};

Played Play(const Song& song, quib::LevelKind level = quib::LevelKind::onset) {
  auto asset = std::make_shared<engine::AudioClipAsset>(
      std::make_shared<engine::AudioClip>("song", engine::AudioFormat{song.sampleRate, song.channels}, song.samples));
  asset->StartBeatSuggestion();
  Played run;
  run.suggestion = asset->WaitForSuggestedBias();

  engine::EngineSettings settings;
  settings.fixedStep = 1.0 / 30;
  engine::Engine engine(settings);
  engine::AudioSystem audio(engine);
  auto* go = engine.CreateObject("Song");
  go->SetActive(false);
  auto* source = go->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->clip = asset;
  go->AddComponent<quib::AudioSpectrum>()->level = level;
  go->SetActive(true);
  auto* follower = engine.CreateObject("Follower")->AddComponent<BeatTimes>();
  follower->bias = 14;
  follower->autoBias = true;
  auto* fixed = engine.CreateObject("Fixed")->AddComponent<BeatTimes>();
  fixed->bias = 14;
  source->Play();
  while (source->isPlaying()) engine.Frame();
  run.followerBias = follower->bias;
  run.fixedBias = fixed->bias;
  run.followerRises = follower->rises.size();
  run.rises = fixed->rises;
  quib::AudioSpectrum::spectrumValue = 0;
  quib::AudioSpectrum::suggestedBias = 0;
  return run;
}

TEST(OnsetLevelInTheScene, EffectsSetToFollowTakeTheSongsSuggestion) {
  const Song song = KickTrack(0.0, 48000, 2, 20);
  const Played run = Play(song);
  ASSERT_TRUE(run.suggestion.has_value());
  EXPECT_NE(*run.suggestion, 14.0f);
  EXPECT_EQ(run.followerBias, *run.suggestion);
  EXPECT_EQ(run.fixedBias, 14.0f) << "an effect not set to follow keeps its own";
  EXPECT_EQ(run.followerRises, song.kicks.size());
}

TEST(OnsetLevelInTheScene, ASongTooShortLeavesTheThresholdAsSet) {
  const Song song = KickTrack(0.0, 48000, 2, 8);  // 4.5 s
  const Played run = Play(song);
  EXPECT_FALSE(run.suggestion.has_value());
  EXPECT_EQ(run.followerBias, 14.0f);
  EXPECT_EQ(run.followerRises, song.kicks.size()) << "it still beats on the default";
}

TEST(PulseLevelInTheScene, EffectsRiseOnceOnEachKickAndKeepTheirThreshold) {
  const Song song = LoudElectronic();
  const Played run = Play(song, quib::LevelKind::pulse);
  EXPECT_EQ(run.followerBias, 14.0f) << "the pulse's scale is fixed: nothing to suggest";
  ASSERT_EQ(run.rises.size(), song.kicks.size());
  for (size_t k = 0; k < song.kicks.size(); ++k) EXPECT_NEAR(run.rises[k], song.kicks[k] + 0.025, 0.026) << k;
}

}  // namespace
}  // namespace quibtest
