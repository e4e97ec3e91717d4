// The editor's song: song files with awkward names load as they are named,
// a file that is no song leaves the selection alone, the song asked for last
// wins however the loads finish, and the lyrics arrive with the song.

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "EditorSceneTest.h"
#include "app/SynthCommand.h"
#include "beat/TemplateDataD.h"
#include "composition/LyricalSync.h"
#include "engine/core/Run.h"
#include "engine/ui/Text.h"

namespace quib {
namespace {

class MusicLoadingTest : public quibtest::EditorSceneTest {
 protected:
  std::string Song(const std::string& name, double seconds) {
    app::SynthOptions o;
    o.seconds = seconds;
    std::string path = (dir_ / name).string();
    app::WriteWav16(path, app::SynthesizeSong(o), 48000, 2);
    return path;
  }
  void FramesUntilLoaded(int most = 10) {
    for (int i = 0; i < most && helper_->songLoadsPending() > 0; ++i) engine_->Frame();
  }
  double SelectedLength() const {
    auto& clip = ExportController::instance->selectionAudioClip;
    return clip ? clip->clip->Length() : -1;
  }
};

TEST_F(MusicLoadingTest, SongPathsAreReadAsTheyAreNamed) {
  engine_->Frame();
  EXPECT_EQ(ExportController::instance->audioPath, "");  // the editor's own clip until a song is chosen
  // Only the file named exactly exists: "%41" is not "A", "#" and "?" cut nothing.
  const std::pair<const char*, double> names[] = {
      {"a song.wav", 0.5}, {"chanson é.wav", 0.6}, {"take #2.wav", 0.7}, {"why?.wav", 0.8}, {"%41.wav", 0.9}};
  for (auto [name, seconds] : names) {
    SCOPED_TRACE(name);
    std::string path = Song(name, seconds);
    helper_->GetSelectedMusicPath(path, std::nullopt);
    FramesUntilLoaded();
    EXPECT_EQ(ExportController::instance->audioPath, path);
    EXPECT_NEAR(SelectedLength(), seconds, 1e-3);
    EXPECT_EQ(source_->clip, ExportController::instance->selectionAudioClip);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FALSE(log_.Contains("LoadMusic EX"));
  }
}

TEST_F(MusicLoadingTest, AFileThatIsNoSongLeavesTheSelectionAlone) {
  std::string good = Song("good.wav", 0.5);
  helper_->GetSelectedMusicPath(good, std::nullopt);
  FramesUntilLoaded();
  ASSERT_EQ(ExportController::instance->audioPath, good);
  std::ofstream(dir_ / "notes.wav") << "these are words, not sound";
  for (std::string bad : {(dir_ / "notes.wav").string(), (dir_ / "missing.wav").string()}) {
    SCOPED_TRACE(bad);
    log_.Clear();
    helper_->GetSelectedMusicPath(bad, std::nullopt);
    FramesUntilLoaded();
    EXPECT_TRUE(log_.Contains("LoadMusic EX")) << testing::PrintToString(log_.Lines());
    EXPECT_EQ(ExportController::instance->audioPath, good);
    EXPECT_NEAR(SelectedLength(), 0.5, 1e-3);
    EXPECT_EQ(source_->clip, ExportController::instance->selectionAudioClip);  // the source keeps its song
  }
}

TEST_F(MusicLoadingTest, ASlideshowIsToldOfEachSongLoad) {
  int restarts = 0;
  helper_->slideshowRestart.AddListener([&] { ++restarts; });
  std::string song = Song("song.wav", 0.5);
  helper_->GetSelectedMusicPath(song, std::nullopt);
  FramesUntilLoaded();
  EXPECT_EQ(restarts, 0);  // one photo: no slideshow
  ExportController::instance->selectedMultipleImage = true;
  helper_->GetSelectedMusicPath(song, std::nullopt);
  FramesUntilLoaded();
  EXPECT_EQ(restarts, 1);
  helper_->GetSelectedMusicPath((dir_ / "missing.wav").string(), std::nullopt);
  FramesUntilLoaded();
  EXPECT_EQ(restarts, 2);  // also after a song that failed
}

TEST_F(MusicLoadingTest, TheSongAskedForLastWinsHoweverTheLoadsFinish) {
  std::string first = Song("first.wav", 1.0), second = Song("second.wav", 0.5);
  // Asked for in one frame: both finish in the next, the later one stays.
  helper_->GetSelectedMusicPath(first, std::nullopt);
  helper_->GetSelectedMusicPath(second, std::nullopt);
  FramesUntilLoaded();
  EXPECT_EQ(ExportController::instance->audioPath, second);
  EXPECT_NEAR(SelectedLength(), 0.5, 1e-3);

  // On the wall clock a long song still decoding when a short one is asked
  // for finishes last, and is dropped.
  Shut();
  Boot(engine::ClockKind::Wall);
  std::string longSong = Song("long.wav", 90), shortSong = Song("short.wav", 0.5);
  helper_->GetSelectedMusicPath(longSong, std::nullopt);
  engine_->Frame();
  helper_->GetSelectedMusicPath(shortSong, std::nullopt);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (helper_->songLoadsPending() > 0 && std::chrono::steady_clock::now() < until) {
    engine_->Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(helper_->songLoadsPending(), 0);
  EXPECT_EQ(ExportController::instance->audioPath, shortSong);
  EXPECT_NEAR(SelectedLength(), 0.5, 1e-3);
  EXPECT_EQ(source_->clip, ExportController::instance->selectionAudioClip);
}

TEST_F(MusicLoadingTest, TheSongMessageBringsItsLyricsIntoTheTemplateOnShow) {
  // A template on show with two text groups.
  auto* root = engine_->CreateObject("Template", nullptr, true);
  auto* descriptor = root->AddComponent<TemplateDataD>();
  auto* sync = root->AddComponent<LyricalSync>();
  sync->TotalNoOfAnimation = 2;
  std::vector<engine::Text*> texts;
  for (int i = 0; i < 2; ++i) {
    auto* text = engine_->CreateObject("Line" + std::to_string(i), &root->transform(), true)->AddComponent<engine::Text>();
    texts.push_back(text);
    LyricalTextData group;
    group._Text.push_back(text);
    sync->_LyricalTextData.push_back(group);
  }
  descriptor->_myLyricSynchronizer = sync;
  engine_->Frame();

  // Off the device the lyrics are a file; the host message is delivered by name.
  std::string song = Song("song.wav", 0.5);
  std::ofstream(dir_ / "song.lrc") << "[00:01.00]first words\n[00:02.00]second words\n";
  engine::Json message = {{"soundpath", song}, {"lyrics", (dir_ / "song.lrc").string()}};
  engine_->SendHostMessage({"AudioHelper", "GetSelectedMusic", message.dump()});
  engine_->Frame();
  EXPECT_TRUE(log_.Contains("Sound Lyrics are :" + message.dump()));
  EXPECT_TRUE(log_.Contains(song));
  ASSERT_EQ(ExportController::instance->_CurrentLyricalData._LyricalContent.size(), 2u);  // before the song
  FramesUntilLoaded();
  EXPECT_EQ(texts[0]->text, "first words");
  EXPECT_EQ(texts[1]->text, "second words");
  EXPECT_EQ(sync->_CurrentLyricIndexNo, 0);

  // Lyrics that do not read are logged and the previous ones stay.
  log_.Clear();
  helper_->GetSelectedMusicPath(song, (dir_ / "missing.lrc").string());
  EXPECT_TRUE(log_.Contains("cannot read")) << testing::PrintToString(log_.Lines());
  EXPECT_EQ(ExportController::instance->_CurrentLyricalData._LyricalContent.size(), 2u);

  // On the device the same member carries the lyrics text itself.
  engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
  helper_->GetSelectedMusicPath(song, R"({"_LyricalContent": [{"Lyrics": "sent as text", "LyricsTime": 0.5}]})");
  engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
  FramesUntilLoaded();
  EXPECT_EQ(texts[0]->text, "sent as text");

  // A message that is not JSON starts nothing.
  log_.Clear();
  engine_->SendHostMessage({"AudioHelper", "GetSelectedMusic", "{not json"});
  engine_->Frame();
  EXPECT_EQ(helper_->songLoadsPending(), 0);
  EXPECT_TRUE(log_.Contains("GetSelectedMusic: ArgumentException: JSON parse error")) << testing::PrintToString(log_.Lines());
}

}  // namespace
}  // namespace quib
