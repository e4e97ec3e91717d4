// Recording the export scene: the finished video lands in the video folder
// under the time of the stop, and every way a recording can end leaves either
// a complete file the host is told of or no file at all.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "export/ApplyExportSetting.h"
#include "export/CaptureController.h"
#include "export/OnVideoStopHandler.h"
#include "export/VideoFile.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "tests/support/MediaProbe.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// A missing folder counts as empty. The order of the entries is not defined, so callers check the
// count before they use an element.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (fs::exists(dir))
    for (auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
  return files;
}

// Builds a whole application run around the recorder: camera, song, stop handler, logger and
// export controller. Tests start the song and the recording, step frames by hand, then look at the
// two folders, the log and the active scene. The run owns the objects, and its clock supplies the
// time used in file names.
class CaptureControllerTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Log::SetStderr(false);
    // The process id keeps test processes that run side by side apart; the removal below clears
    // what an earlier process with the same id left.
    dir_ = fs::temp_directory_path() / ("quib-capture-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cache");
    fs::create_directories(dir_ / "videos");
    std::ofstream(dir_ / "empty.scene.json") << R"({"objects": []})";
    auto& app = engine::Run::Current().app;
    // Two separate folders, so a test can tell a partial file in the cache from a finished one
    // among the videos.
    app.temporaryCachePath = (dir_ / "cache").string();
    app.videoPath = (dir_ / "videos").string();
    app.platform = engine::RuntimePlatform::Standalone;

    app::RunSettings s;
    s.mode = app::RunMode::SceneVideo;
    s.root = dir_.string();
    // One empty file serves as all three scenes, since only the index matters: 1 is the editor and
    // 2 the export scene.
    s.engine.scenes = {"empty.scene.json", "empty.scene.json", "empty.scene.json"};
    run_ = std::make_unique<app::AppRun>(s);
    engine::LocalClock::Set(engine::ParseLocalDateTime("2024-03-03T14:05:09.042"));
    run_->engine().ReplaceActiveScene(2, "empty.scene.json");

    auto doc = engine::Json::parse(R"({"objects": [
      {"name": "Camera", "components": [{"type": "Transform"},
        {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.2, 0.6, 0.9, 1], "orthographicSize": 6.4}]}]})");
    auto scene = engine::BuildSceneDocument(doc, "export");
    engine::GameObject* cameraObject = run_->engine().Place(std::move(scene.roots[0]));

    auto* shell = run_->engine().CreateObject("Shell");
    shell->AddComponent<ExportController>();
    auto config = std::make_shared<APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<LoggerHelper>()->appManager = config;

    auto* song = run_->engine().CreateObject("Song");
    source_ = song->AddComponent<engine::AudioSource>();
    // The song must wait for StartSongAndRecording, and without looping it comes to an end, which
    // is what triggers the stop.
    source_->playOnAwake = false;
    source_->loop = false;
    std::vector<float> samples(48000 * 2, 0.0f);  // one second
    // Both channels get the same ramp. i moves by 2, so i % 96 repeats every 48 frames, which at
    // 48000 frames a second is a 1000 Hz tone between -0.24 and 0.23.
    for (size_t i = 0; i < samples.size(); i += 2) samples[i] = samples[i + 1] = (i % 96) / 200.0f - 0.24f;
    source_->clip = engine::AssetPtr<engine::AudioClipAsset>(std::make_shared<engine::AudioClipAsset>(
        std::make_shared<const engine::AudioClip>("tone", engine::AudioFormat{}, samples)));

    auto* recorder = run_->engine().CreateObject("Recorder");
    capture_ = recorder->AddComponent<CaptureController>();
    capture_->cam = cameraObject->GetComponent<engine::Camera>();
    capture_->recordableAudio = source_;
    stop_ = recorder->AddComponent<OnVideoStopHandler>();
    // The composer's song, without its composing (it has its own tests).
    auto* composer = recorder->AddComponent<ApplyExportSetting>();
    // Switched off before the first frame runs, so the component can hold the song without
    // composing.
    composer->set_enabled(false);
    composer->audioSource = source_;
    // A static pointer outlives the fixture, so every SetUp has to aim it at the new composer.
    ApplyExportSetting::instance = composer;
    run_->engine().Frame();  // Start: the video folder
  }

  // The run goes first, so its objects are gone before their folder is removed. After this
  // source_, capture_ and stop_ dangle until SetUp runs again.
  void TearDown() override {
    run_.reset();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  // Plays the song with the recording running, as the export composer does.
  void StartSongAndRecording() {
    source_->Play();
    capture_->StartCapturing();
    // Lets the stop handler act on the end of the song. A test that stops the recording by hand
    // clears it again.
    stop_->isEverythingLoaded = true;
  }

  // Frames until the editor scene is active or `frames` have passed.
  void RunFrames(int frames) {
    // The count alone ends the loop; a scene change does not shorten it.
    for (int i = 0; i < frames; ++i) run_->engine().Frame();
  }

  bool Logged(const std::string& text) const { return log_.Contains(text); }
  std::string LogText() const {
    std::string all;
    for (auto& line : log_.Lines()) all += line + "\n";
    return all;
  }

  fs::path dir_;
  std::unique_ptr<app::AppRun> run_;
  engine::AudioSource* source_ = nullptr;
  CaptureController* capture_ = nullptr;
  OnVideoStopHandler* stop_ = nullptr;
  engine::LogCapture log_;
};

TEST_F(CaptureControllerTest, TheSongsEndFinishesTheVideoUnderTheTimeOfTheStop) {
  EXPECT_EQ(capture_->videoWidth, 720);
  EXPECT_EQ(capture_->videoDir, (dir_ / "videos").string()) << "standalone, the run's video folder";
  StartSongAndRecording();
  ASSERT_TRUE(capture_->inProgress);
  ASSERT_TRUE(capture_->videoRecorder);
  // 48000 frames, 2 channels and 2 bytes a sample make 192,000 bytes.
  EXPECT_EQ(capture_->videoRecorder->Settings().heldSongBytes, 48000 * 2 * 2)
      << "the song's samples take their room from the encoder's threads";
  EXPECT_EQ(run_->render()->renderer().Cache().maxHeldScaledBytes,
            engine::ImageCache::kDefaultHeldScaledBytes - 48000 * 2 * 2)
      << "and from the pre-scaled copies";
  // At thirty frames a second the song takes 30, which leaves 15 for the stop and the move.
  RunFrames(45);  // the one-second song ends, the stop runs, the recorder finishes
  EXPECT_FALSE(capture_->inProgress);
  EXPECT_FALSE(stop_->isRecordingON);

  const auto videos = FilesIn(dir_ / "videos");
  ASSERT_EQ(videos.size(), 1u) << LogText();
  const std::string name = videos[0].filename().string();
  // The run's clock has moved on since SetUp, so seconds and milliseconds are not predicted: the
  // name is compared up to the minute, then by its length.
  EXPECT_EQ(name.rfind("QuibLyrics_2024_03_03_14_05_", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("QuibLyrics_2024_03_03_14_05_09_042.mp4").size());
  EXPECT_EQ(capture_->videopath, videos[0].string());
  EXPECT_TRUE(FilesIn(dir_ / "cache").empty()) << "nothing left behind in the cache";
  for (const char* line : {"Recording is stared.!", "Calling Stop Capture.!", "Stopped Recoding...",
                           "File moving is in process.!", "Video Recording Stopped.!"})
    EXPECT_TRUE(Logged(line)) << line;
  EXPECT_TRUE(Logged("Video : " + videos[0].string()));
  EXPECT_TRUE(source_->mute);

  // Probes the finished file itself, so a move that left a broken video would fail here.
  const auto probe = quibtest::Probe(videos[0]);
  quibtest::ExpectAppVideo(probe);
  EXPECT_NEAR(quibtest::Number(probe["format"]["duration"]), 1.0, 0.1);
}

TEST_F(CaptureControllerTest, ATakenNameIsNeverOverwrittenAndTheHostIsToldWhereTheVideoIs) {
  StartSongAndRecording();
  stop_->isEverythingLoaded = false;  // the stop is called by hand below
  // A third of a second is recorded, and the song is still playing.
  RunFrames(10);
  // The clock starts again here; every name the stop can take in the next
  // quarter second already belongs to a file of the user's.
  engine::LocalClock::Set(engine::ParseLocalDateTime("2024-03-03T14:05:09.042"));
  std::vector<fs::path> taken;
  // The stop gets three frames, about 100 ms from 042, so its name falls well inside the range 042
  // to 299 taken here.
  for (int ms = 42; ms < 300; ++ms) {
    char name[64];
    std::snprintf(name, sizeof name, "QuibLyrics_2024_03_03_14_05_09_%03d.mp4", ms);
    taken.push_back(dir_ / "videos" / name);
    std::ofstream(taken.back()) << "the user's own file";
  }
  // StopCapturing is a coroutine: it has to be started on the controller and needs the frames
  // below to finish.
  capture_->StartCoroutine(capture_->StopCapturing(), "StopCapturing");
  RunFrames(3);
  // 19 is the length of the text written above, so a replaced or extended file would show.
  for (auto& file : taken) ASSERT_EQ(fs::file_size(file), 19u) << file;
  EXPECT_TRUE(Logged("Found on Error :- ")) << LogText();
  ASSERT_FALSE(capture_->videopath.empty());
  // When the move fails the video stays in the cache, and videopath names it there.
  EXPECT_EQ(fs::path(capture_->videopath).parent_path(), dir_ / "cache");
  EXPECT_GT(fs::file_size(capture_->videopath), 1000u) << "the host is told of the complete file";
  EXPECT_TRUE(Logged("Video : " + capture_->videopath));
}

TEST_F(CaptureControllerTest, EndingsWithoutAVideoLeaveNoFileAndReturnToTheEditor) {
  // One way to end a recording: the action itself, the log lines it must produce and the interrupt
  // flag expected afterwards.
  struct Case {
    const char* name;
    std::function<void(CaptureControllerTest&)> end;
    std::vector<std::string> lines;
    bool interrupted;
  };
  const std::vector<Case> cases = {
      {"focus lost for good", [](CaptureControllerTest& t) {
         t.capture_->m_FocusListener->onAudioFocusChange(-1);
       }, {"Sound Variable False"}, true},
      {"focus lost for a moment", [](CaptureControllerTest& t) {
         t.capture_->m_FocusListener->onAudioFocusChange(-2);
       }, {"Sound Variable False"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once; repeating the pair gives each case a fresh
    // run, and the framework's own TearDown clears the last.
    TearDown();
    SetUp();
    // Made by hand after SetUp, because capture_ now points to a new controller.
    capture_->m_FocusListener =
        std::make_shared<CaptureController::AudioFocusListener>(engine::Ref<CaptureController>(capture_));
    StartSongAndRecording();
    RunFrames(10);
    // Without this check the empty cache further down would prove nothing.
    ASSERT_FALSE(FilesIn(dir_ / "cache").empty()) << "the partial file is being written";
    c.end(*this);
    // No frame has run since the ending, so the flags and the file removal must be done within the
    // call itself.
    EXPECT_FALSE(capture_->inProgress);
    EXPECT_FALSE(capture_->audiofocus);
    EXPECT_TRUE(FilesIn(dir_ / "cache").empty()) << "the partial file is removed";
    EXPECT_EQ(ExportController::instance->isInterupt, c.interrupted);
    for (auto& line : c.lines) EXPECT_TRUE(Logged(line)) << line;
    // The change of scene shows after one more frame.
    RunFrames(1);
    EXPECT_EQ(run_->engine().activeSceneIndex(), 1) << "back in the editor";
    EXPECT_TRUE(FilesIn(dir_ / "videos").empty());
  }
}

TEST_F(CaptureControllerTest, AStopWithNoRecordingReportsFailureAndReturnsToTheEditor) {
  source_->Play();
  stop_->isEverythingLoaded = true;  // the recorder could not start; the song plays on
  // The handler sees the song end and runs the stop, although StartCapturing was not called.
  source_->Stop();
  RunFrames(2);
  EXPECT_TRUE(Logged("Found Error on : Stop Capturingno recording was started")) << LogText();
  RunFrames(1);
  EXPECT_EQ(run_->engine().activeSceneIndex(), 1);
  EXPECT_TRUE(FilesIn(dir_ / "videos").empty());
}

TEST_F(CaptureControllerTest, FocusLostWhileIdleOnlySetsTheFlags) {
  capture_->m_FocusListener =
      std::make_shared<CaptureController::AudioFocusListener>(engine::Ref<CaptureController>(capture_));
  capture_->m_FocusListener->onAudioFocusChange(-1);
  EXPECT_FALSE(capture_->audiofocus);
  EXPECT_FALSE(capture_->m_FocusListener->HasAudioFocus());
  EXPECT_FALSE(ExportController::instance->isInterupt);
  EXPECT_TRUE(Logged("Sound Variable False"));
  capture_->m_FocusListener->onAudioFocusChange(1);
  EXPECT_TRUE(capture_->audiofocus);
  EXPECT_TRUE(Logged("Sound Variable True"));
  // A scene change would take effect in this frame, so staying at index 2 shows that none was
  // requested.
  RunFrames(1);
  EXPECT_EQ(run_->engine().activeSceneIndex(), 2) << "still exporting";
}

TEST_F(CaptureControllerTest, LeavingTheSceneWhileRecordingRemovesThePartialFile) {
  StartSongAndRecording();
  RunFrames(10);
  ASSERT_FALSE(FilesIn(dir_ / "cache").empty());
  // The listener outlives the scene on purpose; its Ref does not keep the controller alive.
  auto listener = std::make_shared<CaptureController::AudioFocusListener>(engine::Ref<CaptureController>(capture_));
  run_->engine().LoadScene(1);
  RunFrames(2);
  EXPECT_TRUE(FilesIn(dir_ / "cache").empty());
  EXPECT_TRUE(FilesIn(dir_ / "videos").empty());
  listener->onAudioFocusChange(-1);  // its controller is gone: nothing happens
  // The common prefix of both messages, so neither True nor False may have been logged.
  EXPECT_FALSE(Logged("Sound Variable"));
}

TEST_F(CaptureControllerTest, TwoStopsInOneSecondGetTwoNames) {
  engine::LocalClock::Set(engine::ParseLocalDateTime("2024-03-03T14:05:09.042"));
  const std::string first = VideoFileName();
  EXPECT_EQ(first, "QuibLyrics_2024_03_03_14_05_09_042.mp4") << "the run's local time, to the millisecond";
  // About 33 ms, so 042 becomes roughly 075 within the same second.
  RunFrames(1);  // a thirtieth of a second later on the run's clock
  const std::string second = VideoFileName();
  EXPECT_NE(first, second);
  // Thirty characters reach to the end of the seconds, so the names differ in the milliseconds
  // alone.
  EXPECT_EQ(second.substr(0, 30), first.substr(0, 30));
}

TEST(MoveVideoFile, NeverReplacesAFileAndWorksAcrossFilesystems) {
  const fs::path dir = fs::temp_directory_path() / ("quib-move-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The contents differ in length, 5 bytes against 4, so a size tells which file is where.
  std::ofstream(dir / "a.mp4") << "video";
  std::ofstream(dir / "taken.mp4") << "mine";
  // A refused move must leave both files as they were: the source still there, the target with its
  // 4 bytes.
  EXPECT_THROW(MoveVideoFile(dir / "a.mp4", dir / "taken.mp4"), fs::filesystem_error);
  EXPECT_TRUE(fs::exists(dir / "a.mp4"));
  EXPECT_EQ(fs::file_size(dir / "taken.mp4"), 4u);
  MoveVideoFile(dir / "a.mp4", dir / "b.mp4");
  EXPECT_FALSE(fs::exists(dir / "a.mp4"));
  EXPECT_EQ(fs::file_size(dir / "b.mp4"), 5u);

  // /dev/shm is its own filesystem where it exists: the copy path.
  struct stat here {}, shm {};
  // Different device numbers mean that a rename cannot work and the data has to be copied. Where
  // /dev/shm is missing, not writable or on the same device, this part is passed over.
  if (::stat(dir.c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev &&
      ::access("/dev/shm", W_OK) == 0) {
    const fs::path other = fs::path("/dev/shm") / ("quib-move-" + std::to_string(::getpid()) + ".mp4");
    // A leftover from an earlier process would make the move throw, since it refuses an existing
    // target.
    fs::remove(other);
    MoveVideoFile(dir / "b.mp4", other);
    EXPECT_FALSE(fs::exists(dir / "b.mp4"));
    EXPECT_EQ(fs::file_size(other), 5u);
    fs::remove(other);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quib
