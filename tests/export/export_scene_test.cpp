// The export scene made again from the user's choices alone, recorded and
// checked in the video file; and every way the composition can fail ends back
// in the editor instead of a dialog that never moves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "editor/LayerManagement.h"
#include "editor/SettingController.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "export/DialogManager.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/Pictures.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// A theme with one photo slot over a blue card.
constexpr const char* kTheme = R"({"objects": [{"name": "Theme", "layer": 5, "components": [
  {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  {"type": "ThemeDetails", "lstOfUserImage": [{"_Images": [{"ref": 11}]}]}],
  "children": [
   {"name": "Card", "layer": 5, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
     "sizeDelta": [0, 0]}, {"type": "Image", "color": [0, 0, 1, 1]}]},
   {"name": "Photo", "layer": 5, "components": [{"type": "RectTransform", "anchorMin": [0.25, 0.25],
     "anchorMax": [0.75, 0.75], "sizeDelta": [0, 0]}, {"type": "Image", "id": 11, "color": [1, 1, 1, 1]}]}]}]})";

// A lyric template drawn by its own camera into the export's picture: a
// green band across the top, transparent elsewhere.
constexpr const char* kTemplate = R"({"objects": [{"name": "Template", "components": [
  {"type": "Transform"}, {"type": "TemplateDataD", "_Camera": [{"ref": 21}]}],
  "children": [
   {"name": "TemplateCamera", "components": [{"type": "Transform"}, {"type": "Camera", "id": 21,
     "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 0], "orthographicSize": 6.4, "cullingMask": 256,
     "targetTexture": {"asset": "textures/TemplateView.rendertexture.json"}}]},
   {"name": "TemplateCanvas", "layer": 8, "components": [
     {"type": "RectTransform", "sizeDelta": [720, 1280]},
     {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": 21}},
     {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280]}],
    "children": [{"name": "Band", "layer": 8, "components": [{"type": "RectTransform", "anchorMin": [0, 0.85],
      "anchorMax": [1, 0.95], "sizeDelta": [0, 0]}, {"type": "Image", "color": [0, 1, 0, 1]}]}]}]}]})";

// Each test edits the choices in selection_, calls Export() and then steps the engine by hand with
// Frame(), so song time advances only as far as the test drives it. Results are read back from the
// live scene objects, the captured log and the video file. The scenes come from the app's own
// folder, while the theme, template, photo and song are made here in flat colours and a plain
// wave, so that expected pixels and times can be worked out.
class ExportSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path, so it is emptied here and removed again in TearDown.
    dir_ = fs::temp_directory_path() / ("quib-export-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cache");
    fs::create_directories(dir_ / "videos");
    auto& app = engine::Run::Current().app;
    app.temporaryCachePath = (dir_ / "cache").string();
    app.videoPath = (dir_ / "videos").string();
    app.platform = engine::RuntimePlatform::Standalone;
    engine::PlayerPrefs::Open(dir_);

    app::RunSettings s;
    s.mode = app::RunMode::Host;
    s.root = app::DefaultScenesDir();
    // The order matters: Export() loads index 2, and the failure test waits for index 1, the
    // editor.
    s.engine.scenes = {"launch.scene.json", "editor.scene.json", "export.scene.json"};
    run_ = std::make_unique<app::AppRun>(s);
    engine::Engine& engine = run_->engine();

    // What the launch leaves behind for the export: the choices, the log, the layer.
    auto* shell = engine.CreateObject("Shell");
    selection_ = shell->AddComponent<ExportController>();
    auto config = std::make_shared<APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<LoggerHelper>()->appManager = config;
    auto* layers = shell->AddComponent<LayerManagement>();
    // The first layer is the clear "none" picture, as in the editor.
    auto clear = engine::test::Share(engine::test::Solid(4, 4, engine::test::Argb(0, 0, 0, 0)));
    // The only sprite has zero alpha, so an overlay taken from it leaves the colours compared in
    // the video unchanged.
    layers->sprites = {engine::AssetPtr<engine::SpriteAsset>(std::make_shared<engine::SpriteAsset>(
        engine::Sprite::Whole(std::make_shared<const engine::Texture>("none", clear, 4, 4))))};
    // The shell has to outlive the scene change in Export(); otherwise the choices would go with
    // the old scene and selection_ would dangle.
    engine.DontDestroyOnLoad(shell);

    theme_ = Inert(kTheme);
    template_ = Inert(kTemplate);
    // The selection gets raw pointers only. The fixture keeps ownership, so both objects must live
    // as long as the run.
    selection_->selectedTheme = theme_.get();
    selection_->selectedLyricsTemplate = template_.get();
    // Argb takes alpha first, so this is opaque red. The photo is red, the card blue and the band
    // green, which lets a single pixel tell which of them is on top.
    auto red = engine::test::Share(engine::test::Solid(64, 64, engine::test::Argb(255, 255, 0, 0)));
    selection_->selectedImageSprite = std::make_shared<engine::SpriteAsset>(
        engine::Sprite::Whole(std::make_shared<const engine::Texture>("photo", red, 64, 64)));
    selection_->selectionAudioClip = Song(1.5);
  }

  void TearDown() override {
    // The run goes first because its shell still points at the theme and template freed next. The
    // failure test also calls this by hand, so it must leave everything ready for another SetUp.
    run_.reset();
    theme_.reset();
    template_.reset();
    engine::PlayerPrefs::Close();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  // Builds the object tree without adding it to the engine and hands ownership to the caller. Only
  // the first root is kept and the rest die with the local scene, so a fixture must hold
  // everything it refers to under one root.
  std::unique_ptr<engine::GameObject> Inert(const char* json) {
    auto scene = engine::BuildSceneDocument(engine::Json::parse(json), "fixture");
    return std::move(scene.roots[0]);
  }

  static engine::AssetPtr<engine::AudioClipAsset> Song(double seconds) {
    // Interleaved stereo at 48000 frames a second: 1.5 s gives 72000 frames, or 144000 floats.
    std::vector<float> samples(static_cast<size_t>(seconds * 48000) * 2);
    // i / 2 gives both channels of a frame the same value. The ramp repeats every 120 frames, a
    // 400 Hz sawtooth running from -0.15 to about 0.15.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = ((i / 2) % 120) / 400.0f - 0.15f;
    return std::make_shared<engine::AudioClipAsset>(
        std::make_shared<const engine::AudioClip>("song", engine::AudioFormat{}, samples));
  }

  void Export() { run_->engine().ReplaceActiveScene(2, "export.scene.json"); }

  // Frames until a video is in the folder (it is moved there complete) or the limit.
  fs::path RunUntilVideo(int limit) {
    // Returns the first entry found, which relies on SetUp having left the folder empty. When the
    // limit runs out the path is empty, and callers test for that.
    for (int i = 0; i < limit; ++i) {
      run_->engine().Frame();
      for (auto& e : fs::directory_iterator(dir_ / "videos")) return e.path();
    }
    return {};
  }

  bool Logged(const std::string& text) const { return log_.Contains(text); }
  std::string LogText() const {
    std::string all;
    for (auto& line : log_.Lines()) all += line + "\n";
    return all;
  }

  // The video's picture at `seconds`, as RGB bytes.
  std::vector<uint8_t> FrameAt(const fs::path& video, double seconds) {
    // Raw video has no header, so the output is just the pixels: 720 * 1280 * 3 = 2764800 bytes
    // for a full frame.
    const std::string raw = quibtest::RunCommand("ffmpeg -v error -ss " + std::to_string(seconds) + " -i '" +
                                                 video.string() + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return {raw.begin(), raw.end()};
  }
  static std::array<int, 3> Pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    // Rows run from the top, 720 pixels of three bytes each: (360, 640) starts at (640 * 720 +
    // 360) * 3 = 1383480. A short frame makes at() throw instead of reading past the end.
    const size_t at = (static_cast<size_t>(y) * 720 + x) * 3;
    return {rgb.at(at), rgb.at(at + 1), rgb.at(at + 2)};
  }

  fs::path dir_;
  std::unique_ptr<app::AppRun> run_;
  // Owned by the shell object inside run_, so it is replaced by each SetUp and must not be used
  // after TearDown.
  ExportController* selection_ = nullptr;
  std::unique_ptr<engine::GameObject> theme_, template_;
  engine::LogCapture log_;
};

TEST_F(ExportSceneTest, ThePhotoInItsThemeUnderTheTemplateIsRecordedWithoutTheDialog) {
  selection_->shouldRemoveWatermark = false;
  Export();
  // At 30 frames a second this allows 3 s, twice the song's length, for recording and saving.
  const fs::path video = RunUntilVideo(90);
  ASSERT_FALSE(video.empty()) << LogText();
  EXPECT_TRUE(Logged(" Found audio path is null.!"));
  EXPECT_TRUE(Logged("Video : " + video.string()));
  EXPECT_TRUE(run_->engine().FindAny("WaterMarkPanel")->activeSelf());

  const auto probe = quibtest::Probe(video);
  EXPECT_NEAR(quibtest::Number(probe["format"]["duration"]), 1.5, 0.1);
  const auto rgb = FrameAt(video, 0.7);
  ASSERT_EQ(rgb.size(), 720u * 1280 * 3);
  // Video compression and colour conversion shift flat colours a little, so each channel may be
  // off by up to 40.
  auto near = [](std::array<int, 3> p, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(p[i] - want[i]) > 40) return false;
    return true;
  };
  // The slot covers the middle half each way, x 180 to 540 and y 320 to 960, so this is its centre
  // and x = 40 below lies outside it.
  EXPECT_TRUE(near(Pixel(rgb, 360, 640), {255, 0, 0})) << "the photo in the theme's slot";
  EXPECT_TRUE(near(Pixel(rgb, 40, 640), {0, 0, 255})) << "the theme's own card around it";
  // Anchors count from the bottom: 0.85 to 0.95 of 1280 is rows 64 to 192 from the top, which
  // contains row 115.
  EXPECT_TRUE(near(Pixel(rgb, 360, 115), {0, 255, 0})) << "the template, drawn by its own camera";
  // The rendering dialog sits in the middle of the screen, over the photo:
  // the recording shows the photo there, not the dialog's panel.
  EXPECT_TRUE(near(Pixel(rgb, 360, 560), {255, 0, 0}));
}

TEST_F(ExportSceneTest, AWatermarkRemovalLastsOneExport) {
  selection_->shouldRemoveWatermark = true;
  Export();
  // One frame is enough: the flag is used up as the export scene starts, not when the video is
  // finished.
  run_->engine().Frame();
  EXPECT_FALSE(run_->engine().FindAny("WaterMarkPanel")->activeSelf());
  EXPECT_FALSE(selection_->shouldRemoveWatermark);
}

TEST_F(ExportSceneTest, TheDialogFollowsTheSong) {
  // A 2 s song makes 27 frames, 0.9 s, come to 0.45. One frame more would give about 0.467, so the
  // exact label below also pins the frame the song starts on.
  selection_->selectionAudioClip = Song(2.0);
  Export();
  for (int i = 0; i < 27; ++i) run_->engine().Frame();  // 0.9 s counted from the frame the song starts
  auto* bar = run_->engine().FindAny("Progress")->GetComponent<engine::Slider>();
  auto* label = run_->engine().FindAny("Percent")->GetComponent<engine::Text>();
  EXPECT_NEAR(bar->value(), 0.45, 0.02);
  EXPECT_EQ(label->text, "45 %");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(DialogManager::kRateUsKey), DialogManager::kRateUsOffered)
      << "the first export offers the rate-us prompt";
}

TEST_F(ExportSceneTest, AFailureBeforeTheSongPlaysReturnsToTheEditor) {
  struct Case {
    const char* name;
    std::function<void(ExportController&)> choose;
    const char* line;
  };
  // The first case leaves the clip from SetUp in place, so it also shows that a bad path ends the
  // export with no fallback to the clip.
  const std::vector<Case> cases = {
      {"song file missing", [](ExportController& s) { s.audioPath = "/nonexistent/song.wav"; }, "LoadMusic EX"},
      {"no song at all", [](ExportController& s) { s.selectionAudioClip.reset(); },
       " Found an error on Start Method :- no song was chosen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new run and empty folders, and selection_ is read only after SetUp has
    // replaced it. The captured log is not reset, so each case needs a line of its own to look
    // for.
    TearDown();
    SetUp();
    c.choose(*selection_);
    Export();
    for (int i = 0; i < 5 && run_->engine().activeSceneIndex() != 1; ++i) run_->engine().Frame();
    EXPECT_TRUE(Logged(c.line)) << LogText();
    EXPECT_EQ(run_->engine().activeSceneIndex(), 1);
    EXPECT_TRUE(fs::is_empty(dir_ / "videos"));
    EXPECT_TRUE(fs::is_empty(dir_ / "cache"));
  }
}

TEST_F(ExportSceneTest, OnePhotoWithNoThemeStillMakesTheVideo) {
  selection_->selectedTheme = nullptr;
  Export();
  EXPECT_FALSE(RunUntilVideo(90).empty()) << LogText();
  // The video alone would not show this: the line is the one logged when composing the scene
  // fails, as in the case without a song.
  EXPECT_FALSE(Logged("Found an error on Start Method"));
}

}  // namespace
}  // namespace quib
