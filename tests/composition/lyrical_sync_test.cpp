// The lyrics synchroniser in an editor scene with a playing song: which
// animation state plays in which frame, what each text group shows, and what
// the log says, for short, exact and long lyrics, a paused song and a frozen
// time scale.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "beat/AudioSpectrum.h"
#include "beat/TemplateDataD.h"
#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Text.h"
#include "EditorSceneTest.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {
namespace {

struct Play {
  std::string state;
  int frame;
  bool operator==(const Play&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Play& p) { return o << p.state << "@" << p.frame; }

// A line due in frame `frame` (the lyric clock reads frame / 30 after it).
float DueIn(int frame) { return (static_cast<float>(frame) - 0.5f) / 30.0f; }

// Drives a LyricalSync frame by frame and records what the animator does. Lyrics go into
// ExportController first, the synchroniser takes its copy when it starts, and the song must be
// playing for its clock to move, so a test runs MakeTemplate, Play, RunTo in that order. A
// template with n slots has n + 1 states: the extra one plays the line that closes a cycle, before
// the next cycle shows that line again in its first group.
class LyricalSyncTest : public quibtest::EditorSceneTest {
 protected:
  void SetUp() override {
    // SetUp can run a second time inside one test, so the recording starts from zero here and not
    // just at construction.
    frame_ = 0;
    shown_.clear();
    plays_.clear();
    EditorSceneTest::SetUp();
    // 1,920,000 zero samples, 20 seconds in two channels at 48000, which outlasts the longest run
    // here of 200 frames, under 7 seconds.
    std::vector<float> silence(static_cast<size_t>(20 * 48000 * 2), 0.0f);
    source_->clip = std::make_shared<engine::AudioClipAsset>(
        std::make_shared<engine::AudioClip>("silence", engine::AudioSystem::OutputFormat(), silence));
  }

  // A template with `slots` text groups and states K1 ... K<slots + 1>.
  void MakeTemplate(int slots, const std::vector<float>& times) {
    auto& lyrics = ExportController::instance->_CurrentLyricalData._LyricalContent;
    lyrics.clear();
    for (size_t i = 0; i < times.size(); ++i) {
      LyricalData::LyricalContent line;
      line.Lyrics = "line " + std::to_string(i);
      line.LyricsTime = times[i];
      lyrics.push_back(line);
    }
    auto* root = engine_->CreateObject("Template", nullptr, true);
    // The descriptor on the root is what the synchroniser on the child object needs; without one
    // it stays idle, as the last test shows.
    auto* descriptor = root->AddComponent<TemplateDataD>();
    auto* holder = engine_->CreateObject("Lyrics", &root->transform(), true);
    animator_ = holder->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    for (int i = 1; i <= slots + 1; ++i) {
      engine::AnimatorState st;
      st.name = "K" + std::to_string(i);
      controller->states.push_back(st);
    }
    animator_->controller = controller;
    sync_ = holder->AddComponent<LyricalSync>();
    sync_->TotalNoOfAnimation = slots;
    sync_->AnimationKeyWord = "K";
    sync_->_LyricalAnimator = animator_;
    texts_.clear();
    for (int i = 0; i < slots; ++i) {
      auto* group = engine_->CreateObject("Group" + std::to_string(i), &holder->transform(), true);
      auto* text = group->AddComponent<engine::Text>();
      // A group still reading blank was never written.
      text->text = "blank";
      texts_.push_back(text);
      LyricalTextData data;
      data._Text.push_back(text);
      sync_->_LyricalTextData.push_back(data);
    }
    descriptor->_myLyricSynchronizer = sync_;
  }

  // Frames until `last` (counted from the first), noting each state entered.
  void RunTo(int last) {
    // frame_ is raised before the frame runs, so a recorded number is the frame in which the state
    // was entered. The target is absolute: RunTo(50) after RunTo(1) runs 49 frames. Re-entering
    // the state already shown leaves no record.
    for (; frame_ < last; ) {
      ++frame_;
      engine_->Frame();
      if (animator_->currentState() != shown_) {
        shown_ = animator_->currentState();
        plays_.push_back({shown_, frame_});
      }
    }
  }

  std::vector<std::string> Groups() const {
    std::vector<std::string> out;
    for (auto* t : texts_) out.push_back(t->text);
    return out;
  }

  engine::Animator* animator_ = nullptr;
  LyricalSync* sync_ = nullptr;
  std::vector<engine::Text*> texts_;
  int frame_ = 0;
  std::string shown_;
  std::vector<Play> plays_;
};

// DueIn(10) is 9.5 / 30, about 0.317: after frame 9 the clock reads 0.3 and after frame 10 0.333,
// so K1 is due in frame 10 with half a frame to spare on either side. K5 must not appear, since no
// line is left for another cycle.
TEST_F(LyricalSyncTest, LyricsUpToTheSlotCountPlayOnceEachAndStop) {
  struct Case {
    std::vector<float> times;
    std::vector<Play> plays;
    int index;
    std::vector<std::string> groups;
  } cases[] = {
      {{DueIn(10), DueIn(20), DueIn(30)}, {{"K1", 10}, {"K2", 20}, {"K3", 30}}, 2,
       {"line 0", "line 1", "line 2", "blank"}},
      {{DueIn(10), DueIn(20), DueIn(30), DueIn(40)}, {{"K1", 10}, {"K2", 20}, {"K3", 30}, {"K4", 40}}, 3,
       {"line 0", "line 1", "line 2", "line 3"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.times.size());
    // Comparing with the address of the first element finds the first case, which uses the scene
    // that the test itself was set up with. log_ is not renewed, so the checks below cover the
    // earlier case too.
    if (&c != cases) {  // a fresh editor for each case
      TearDown();
      SetUp();
    }
    MakeTemplate(4, c.times);
    source_->Play();
    RunTo(90);
    EXPECT_EQ(plays_, c.plays);
    EXPECT_EQ(sync_->_CurrentLyricIndexNo, c.index);
    EXPECT_TRUE(sync_->shouldStopNow);
    EXPECT_EQ(Groups(), c.groups);
    EXPECT_FALSE(log_.Contains("!!STOP!!"));
    EXPECT_FALSE(log_.Contains("Now resetting lyrics.!"));
  }
}

TEST_F(LyricalSyncTest, LongLyricsCycleThroughTheSlotsAndStopAfterTheLastLine) {
  std::vector<float> times;
  for (int i = 0; i < 10; ++i) times.push_back(DueIn(10 + 10 * i));  // frames 10, 20, ... 100
  MakeTemplate(4, times);
  source_->Play();
  EXPECT_EQ(sync_->_LyricalData._LyricalContent.size(), 0u);  // taken when it starts
  RunTo(1);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3"}));

  // Line 4 closes the first cycle: groups 0 and 1 get lines 5 and 6 at once...
  RunTo(50);
  EXPECT_EQ(shown_, "K5");
  EXPECT_EQ(Groups(), (std::vector<std::string>{"line 5", "line 6", "line 2", "line 3"}));
  EXPECT_EQ(sync_->_CurrentLyricIndexNo, 4);
  EXPECT_EQ(log_.Count("Now resetting lyrics.!"), 1u);
  // ...and in the next frame line 4 opens the second cycle with lines 4 to 7.
  RunTo(51);
  EXPECT_EQ(shown_, "K1");
  EXPECT_EQ(Groups(), (std::vector<std::string>{"line 4", "line 5", "line 6", "line 7"}));

  RunTo(200);
  const std::vector<Play> expected = {{"K1", 10}, {"K2", 20}, {"K3", 30}, {"K4", 40}, {"K5", 50}, {"K1", 51},
                                      {"K2", 60}, {"K3", 70}, {"K4", 80}, {"K5", 90}, {"K1", 91}, {"K2", 100}};
  EXPECT_EQ(plays_, expected);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"line 8", "line 9", "line 6", "line 7"}));
  EXPECT_EQ(log_.Count("!!STOP!!"), 1u);
  EXPECT_EQ(log_.Count("Now resetting lyrics.!"), 2u);
  EXPECT_TRUE(sync_->shouldStopNow);
  EXPECT_EQ(sync_->_globalAnimationCount, 10);  // every line, once
}

TEST_F(LyricalSyncTest, OneLineMoreThanSlotsShowsTheLastLineInTheNextCycle) {
  MakeTemplate(4, {DueIn(10), DueIn(20), DueIn(30), DueIn(40), DueIn(50)});
  source_->Play();
  RunTo(120);
  const std::vector<Play> expected = {{"K1", 10}, {"K2", 20}, {"K3", 30}, {"K4", 40}, {"K5", 50}, {"K1", 51}};
  EXPECT_EQ(plays_, expected);
  EXPECT_EQ(texts_[0]->text, "line 4");
  EXPECT_EQ(log_.Count("!!STOP!!"), 1u);
}

// The first three times, about 0.317 to 0.319, are all passed in frame 10, but a frame triggers
// one line at most, so K2 and K3 follow in frames 11 and 12. K4 is back on its own time.
TEST_F(LyricalSyncTest, LinesDueInOneFrameTriggerOnConsecutiveFrames) {
  MakeTemplate(4, {DueIn(10), DueIn(10) + 0.001f, DueIn(10) + 0.002f, DueIn(30)});
  source_->Play();
  RunTo(40);
  const std::vector<Play> expected = {{"K1", 10}, {"K2", 11}, {"K3", 12}, {"K4", 30}};
  EXPECT_EQ(plays_, expected);
}

TEST_F(LyricalSyncTest, LyricTimeStandsStillWhileTheSongIsPausedOrTimeIsFrozen) {
  MakeTemplate(4, {DueIn(10), DueIn(20), DueIn(30)});
  source_->Play();
  RunTo(5);
  source_->Pause();
  // Frames 6 to 40 are paused, 35 in number, so song frame 10 falls in frame 45.
  RunTo(40);
  EXPECT_TRUE(plays_.empty());
  EXPECT_FLOAT_EQ(sync_->_CurrentLyricTime, 5.0f / 30.0f);
  source_->UnPause();
  RunTo(50);  // five more playing frames reach frame 10 of the song
  ASSERT_EQ(plays_.size(), 1u);
  EXPECT_EQ(plays_[0], (Play{"K1", 45}));

  engine_->set_timeScale(0);  // from the next frame
  RunTo(51);
  const float frozen = sync_->_CurrentLyricTime;
  RunTo(150);
  EXPECT_TRUE(source_->isPlaying());  // the song goes on in unscaled time
  EXPECT_EQ(sync_->_CurrentLyricTime, frozen);
  EXPECT_EQ(plays_.size(), 1u);
  engine_->set_timeScale(1);
  // By now the lyric clock has gone through 24 to 26 moving frames: past 20, where K2 is due, and
  // short of 30, where K3 is.
  RunTo(160);
  ASSERT_EQ(plays_.size(), 2u);
  EXPECT_EQ(plays_[1].state, "K2");
}

TEST_F(LyricalSyncTest, ResetStartsOverAndTheInstanceIsTheLastCreated) {
  MakeTemplate(4, {DueIn(10), DueIn(20), DueIn(30)});
  LyricalSync* first = sync_;
  source_->Play();
  RunTo(35);
  ASSERT_TRUE(first->shouldStopNow);
  // New lyrics reach a synchroniser only through a reset.
  ExportController::instance->_CurrentLyricalData._LyricalContent[0].Lyrics = "new words";
  EXPECT_EQ(texts_[0]->text, "line 0");
  first->AudioAnimResetAndPlay();
  EXPECT_EQ(texts_[0]->text, "new words");
  EXPECT_FALSE(first->shouldStopNow);
  EXPECT_EQ(first->_CurrentLyricIndexNo, 0);
  plays_.clear();
  // The animator may still hold a state from the first run; noting it here keeps it out of the new
  // record.
  shown_ = animator_->currentState();
  frame_ = 0;
  RunTo(10);
  EXPECT_EQ(plays_, (std::vector<Play>{{"K1", 10}}));

  EXPECT_EQ(LyricalSync::instance.Get(), first);
  MakeTemplate(4, {DueIn(10)});
  EXPECT_EQ(LyricalSync::instance.Get(), sync_);
  EXPECT_NE(sync_, first);
}

TEST_F(LyricalSyncTest, MisbuiltTemplatesKeepWhatWasWrittenAndSaySo) {
  MakeTemplate(4, {DueIn(10), DueIn(20), DueIn(30)});
  // Groups 0 and 1 are written before index 2 falls outside the two that exist; the logged 2 of 2
  // is that zero-based index and the count.
  sync_->_LyricalTextData.resize(2);  // four slots but two text groups
  source_->Play();
  RunTo(1);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"line 0", "line 1", "blank", "blank"}));
  EXPECT_TRUE(log_.Contains(" Found an error on InitilizeLyricsIntoTemplate() text group 2 of 2"));
  RunTo(30);
  EXPECT_EQ(plays_.size(), 3u);  // the timing does not depend on the groups
}

TEST_F(LyricalSyncTest, InTheExportSceneTheLyricsFollowTheAnalysersSong) {
  // Boot is called directly, past this fixture's SetUp, so the new source_ has no clip and cannot
  // drive the lyrics.
  Shut();
  Boot(engine::ClockKind::Fixed, 2);
  auto* music = engine_->CreateObject("Music");
  auto* exported = music->AddComponent<engine::AudioSource>();
  exported->playOnAwake = false;
  exported->clip = std::make_shared<engine::AudioClipAsset>(std::make_shared<engine::AudioClip>(
      "silence", engine::AudioSystem::OutputFormat(), std::vector<float>(48000 * 2 * 5, 0.0f)));
  music->AddComponent<AudioSpectrum>()->audioSource = exported;
  MakeTemplate(4, {DueIn(10)});
  exported->Play();  // the editor's source stays silent
  RunTo(10);
  EXPECT_EQ(sync_->audioSource.Get(), exported);
  EXPECT_EQ(plays_, (std::vector<Play>{{"K1", 10}}));
}

TEST_F(LyricalSyncTest, ATemplateWithoutDescriptorDoesNothing) {
  auto* holder = engine_->CreateObject("Loose", nullptr, true);
  auto* sync = holder->AddComponent<LyricalSync>();
  sync->TotalNoOfAnimation = 4;
  source_->Play();
  engine_->Frame();
  // A second frame, so that work done after the start would show as well.
  engine_->Frame();
  EXPECT_FALSE(sync->templateData);
  EXPECT_EQ(sync->_CurrentLyricTime, 0.0f);
  EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
}  // namespace quib
