// The beat test of SoundSyncer: crossings, spacing, time scale and NaN.
#include <string>
#include <vector>

#include "BeatTestSupport.h"
#include "beat/SoundSyncer.h"

namespace quibtest {
namespace {

// Feeds SoundSyncer a chosen beat level for each frame and compares the frames in which it beat
// with an expected list. BeatProbe counts frames from 0 and notes the present count in OnBeat. It
// raises the count after the base update, so a beat carries the index of the level that caused it.
// The level is a static of AudioSpectrum, so it is set before the frame runs and put back to 0
// when a test ends.
class BeatProbe : public quib::SoundSyncer {
 public:
  std::vector<int> beats;
  int frame = 0;
  void OnBeat() override {
    SoundSyncer::OnBeat();
    beats.push_back(frame);
  }
  void OnUpdate() override {
    SoundSyncer::OnUpdate();
    ++frame;
  }
};

struct Case {
  std::string name;
  float bias;
  double fps;
  std::vector<float> levels;       // the beat level in each frame
  std::vector<float> timeScales;   // per frame; missing entries are 1
  std::vector<int> expectedBeats;  // frame indexes
};

TEST(BeatTest, FiresOnCrossingsAsSpecified) {
  // In the 240 fps case the beat in frame 2 resets the timer, and frame 3 has only 1/240 s on it
  // and is blocked. Frame 4 fires because the blocked frame still took over 0 as the previous
  // level.
  const std::vector<Case> cases = {
      {"rising crossing from exactly the threshold", 10, 30, {10, 10, 11}, {}, {2}},
      {"falling crossing to exactly the threshold", 10, 30, {11, 11, 10}, {}, {2}},
      {"level staying at the threshold is never above it", 10, 30, {10, 10, 10, 10}, {}, {}},
      {"both edges of one bass note", 10, 30, {0, 0, 20, 0}, {}, {2, 3}},
      {"staying above fires only the rising crossing", 10, 30, {0, 20, 20, 20, 20}, {}, {1}},
      {"nothing in the first frame: the timer starts at 0", 10, 30, {20, 20, 0}, {}, {2}},
      {"time scale 0 holds the timer after a beat", 10, 30, {0, 0, 20, 0, 20, 0, 20, 0},
       {1, 1, 0, 0, 0, 0, 1, 1}, {2, 7}},
      {"above 200 fps a beat blocks the next frame's test", 10, 240, {0, 0, 20, 0, 20, 0}, {}, {2, 4}},
      {"at 60 fps beats fire in consecutive frames", 10, 60, {0, 0, 20, 0, 20, 0}, {}, {2, 3, 4, 5}},
      {"threshold 0: lift from silence and every return to 0", 0, 30, {0, 0, 3, 5, 0, 0, 2}, {}, {2, 4, 6}},
      {"NaN levels fire nothing", 10, 30, {0, 0, kNaN, 20, kNaN, 0}, {}, {}},
      {"negative levels under a negative threshold", -5, 30, {-10, -10, -1, -10}, {}, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::EngineSettings settings;
    settings.fixedStep = 1.0 / c.fps;
    engine::Engine engine(settings);
    auto* probe = engine.CreateObject("Probe")->AddComponent<BeatProbe>();
    probe->bias = c.bias;
    for (size_t i = 0; i < c.levels.size(); ++i) {
      // Scale 0 in frames 2 to 5 adds no time after the beat, so frame 6 still finds the timer at
      // 0 and frame 7 is the next to fire.
      engine.set_timeScale(i < c.timeScales.size() ? c.timeScales[i] : 1.0f);
      quib::AudioSpectrum::spectrumValue = c.levels[i];
      engine.Frame();
    }
    EXPECT_EQ(probe->beats, c.expectedBeats);
  }
  quib::AudioSpectrum::spectrumValue = 0;
}

TEST(BeatTest, BaseBeatLeavesItsStateForTheSubclass) {
  engine::Engine engine;
  auto* probe = engine.CreateObject("Probe")->AddComponent<BeatProbe>();
  for (float level : {0.0f, 0.0f, 20.0f}) {
    quib::AudioSpectrum::spectrumValue = level;
    engine.Frame();
  }
  ASSERT_EQ(probe->beats, std::vector<int>{2});
  EXPECT_TRUE(probe->m_IsBeat);  // the base never clears it
  // The beat sets the timer to 0, then the same frame adds its own 1/30 s.
  EXPECT_FLOAT_EQ(probe->m_Timer, 1.0f / 30);
  EXPECT_EQ(probe->m_PreviousAudioValue, 0);
  EXPECT_EQ(probe->m_AudioValue, 20);
  quib::AudioSpectrum::spectrumValue = 0;
}

}  // namespace
}  // namespace quibtest
