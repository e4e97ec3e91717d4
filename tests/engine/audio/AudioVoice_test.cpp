/*
 * Drives a single voice by hand, without a listener, and checks its transport, the block it
 * produces, its taps and its choice of clip. Clips are ramps whose sample values name their frame,
 * so a wrong offset shows up as a wrong number. Play, pause, seek and stop set the state, Advance
 * moves the position and fills the block, and the tests read both afterwards.
 */
#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace engine {
namespace {

// At 1000 frames a second a frame lasts one millisecond, so 0.075 s is frame 75.
const AudioFormat kFormat{1000, 2};

// One 16-bit step, the finest level a clip holds exactly.
constexpr float kStep = 1.0f / 32768.0f;

// Multiples of a power of two are exact in float, so the tests can compare with plain equality.
std::vector<float> Steps(std::initializer_list<float> counts) {
  std::vector<float> levels;
  for (float n : counts) levels.push_back(n * kStep);
  return levels;
}

// Frame i holds (i + 1, -(i + 1)) steps, so every sample names where it came from.
AudioClipPtr Ramp(int frames) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i) {
    samples.push_back(static_cast<float>(i + 1) * kStep);
    samples.push_back(-static_cast<float>(i + 1) * kStep);
  }
  return std::make_shared<const AudioClip>("ramp", kFormat, std::move(samples));
}

// Copies the block out, so it can be compared as a vector.
std::vector<float> Played(const AudioVoice& voice) { return {voice.Block().begin(), voice.Block().end()}; }

// One row of a transport script. The rows share one voice and each starts from the state the row
// above left, so moving or adding a row changes what the later ones expect.
struct Step {
  const char* what;
  std::function<void(AudioVoice&)> act;
  bool playing;
  int64_t position;
};

TEST(AudioVoice, TransportFollowsPlayPauseResumeStopAndTheClipsEnd) {
  AudioVoice voice(kFormat);
  voice.SetClip(Ramp(100));
  const std::vector<Step> steps = {
      {"a new clip waits at the start", [](AudioVoice&) {}, false, 0},
      {"advancing a stopped voice does nothing", [](AudioVoice& v) { v.Advance(10); }, false, 0},
      {"play", [](AudioVoice& v) { v.Play(); }, true, 0},
      {"advance", [](AudioVoice& v) { v.Advance(30); }, true, 30},
      {"pause keeps the place", [](AudioVoice& v) { v.Pause(); }, false, 30},
      {"a paused voice stands still", [](AudioVoice& v) { v.Advance(10); }, false, 30},
      {"resume goes on from there", [](AudioVoice& v) { v.Resume(); }, true, 30},
      {"resume while playing keeps going", [](AudioVoice& v) { v.Resume(); }, true, 30},
      {"play while playing restarts", [](AudioVoice& v) { v.Play(); }, true, 0},
      {"seek while playing", [](AudioVoice& v) { v.SetTime(0.075); }, true, 75},
      {"the clip ends inside an advance", [](AudioVoice& v) { v.Advance(40); }, false, 0},
      {"resume after the end starts over", [](AudioVoice& v) { v.Resume(); }, true, 0},
      {"stop rewinds", [](AudioVoice& v) {
         // Moves off the start first; otherwise the rewind to 0 could not be seen.
         v.Advance(20);
         v.Stop();
       }, false, 0},
      {"a time set while stopped is kept", [](AudioVoice& v) { v.SetTimeSamples(50); }, false, 50},
      {"and resume plays from it", [](AudioVoice& v) { v.Resume(); }, true, 50},
      {"seeking past the end stays inside", [](AudioVoice& v) { v.SetTime(5.0); }, true, 99},
      {"seeking before the start", [](AudioVoice& v) { v.SetTimeSamples(-7); }, true, 0},
      {"a new clip stops and rewinds", [](AudioVoice& v) {
         v.Advance(5);
         v.SetClip(Ramp(10));
       }, false, 0},
      {"no clip: nothing to play", [](AudioVoice& v) {
         v.SetClip(nullptr);
         v.Play();
       }, false, 0},
  };
  for (const Step& step : steps) {
    step.act(voice);
    EXPECT_EQ(voice.IsPlaying(), step.playing) << step.what;
    EXPECT_EQ(voice.TimeSamples(), step.position) << step.what;
  }
}

TEST(AudioVoice, AdvancePlaysTheClipsSamplesScaledByVolumeAndSilencedByMute) {
  AudioVoice voice(kFormat);
  voice.SetClip(Ramp(100));
  voice.Play();
  // The seek must follow Play, which restarts from frame 0. Frame 10 holds 11 steps, hence the
  // first expected value.
  voice.SetTimeSamples(10);

  ASSERT_EQ(voice.Advance(3), 3);
  EXPECT_EQ(Played(voice), Steps({11, -11, 12, -12, 13, -13}));

  voice.SetVolume(0.5f);
  voice.Advance(1);
  // The position is now 13, whose frame holds 14 steps; half volume makes that 7.
  EXPECT_EQ(Played(voice), Steps({7, -7}));

  voice.SetMute(true);
  voice.Advance(2);
  EXPECT_EQ(Played(voice), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(voice.TimeSamples(), 16) << "a muted voice keeps playing";

  voice.SetVolume(7.0f);
  // Volume is clamped to the range 0 to 1.
  EXPECT_EQ(voice.Volume(), 1.0f);
  voice.SetVolume(-1.0f);
  EXPECT_EQ(voice.Volume(), 0.0f);
}

TEST(AudioVoice, TheLastAdvanceOfAClipPlaysOnlyWhatIsLeft) {
  AudioVoice voice(kFormat);
  voice.SetClip(Ramp(5));
  voice.Play();
  voice.Advance(3);
  // Advance returns the frames really played: 2 of the 3 asked for. The block is just as short,
  // with no padding.
  EXPECT_EQ(voice.Advance(3), 2);
  EXPECT_EQ(Played(voice), Steps({4, -4, 5, -5}));
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_EQ(voice.Advance(3), 0);
  // An advance that plays nothing also clears the block, so old samples are not left to be read
  // again.
  EXPECT_TRUE(voice.Block().empty());
}

TEST(AudioVoice, TapsReceiveExactlyThePlayedSamplesUntilRemoved) {
  AudioVoice voice(kFormat);
  voice.SetClip(Ramp(10));
  std::vector<float> recorded;
  int calls = 0;
  const auto id = voice.AddTap([&](std::span<const float> samples, const AudioFormat& format) {
    EXPECT_EQ(format, kFormat);
    recorded.insert(recorded.end(), samples.begin(), samples.end());
    ++calls;
  });

  voice.Advance(4);
  EXPECT_EQ(calls, 0) << "nothing played, nothing tapped";
  voice.Play();
  voice.Advance(4);
  voice.Advance(4);
  voice.Advance(4);  // only 2 left
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(recorded.size(), 20u);
  // Ten frames in three calls of 4, 4 and 2; the left samples must run on without a gap or repeat
  // across the calls.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(recorded[i * 2], static_cast<float>(i + 1) * kStep);

  voice.RemoveTap(id);
  // The clip has ended, so it has to be started again; otherwise the tap would stay silent even if
  // it were still attached.
  voice.Play();
  voice.Advance(4);
  EXPECT_EQ(calls, 3);
}

TEST(AudioVoice, RefusesAClipInAnotherFormat) {
  AudioVoice voice(kFormat);
  voice.SetClip(Ramp(10));
  // The rate matches and just the channel count differs, which is enough to be refused.
  const auto other = std::make_shared<const AudioClip>("mono", AudioFormat{1000, 1}, std::vector<float>(10));
  EXPECT_THROW(voice.SetClip(other), std::invalid_argument);
  EXPECT_EQ(voice.Clip()->Name(), "ramp") << "the old clip stays";
}

}  // namespace
}  // namespace engine
