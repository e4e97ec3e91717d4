// The launch scene as a user sees it: the splash picture chosen by screen
// size, and the dialogs' labels in the language the host names.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Setup.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/view/RenderSystem.h"
#include "shell/BackGroundCanvas.h"
#include "shell/Language.h"
#include "shell/LaunchApp.h"

namespace quib::app {
namespace {

// Boots the launch scene through AppRun at a chosen screen size, then looks up the resulting
// objects by their scene path. Start stores the size in the current run before it builds the app,
// and keeps raw engine and render pointers obtained from run_. Stop destroys that run, so neither
// pointer may be used again until the next Start. Logging to stderr is off while a test body runs.
class LaunchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetStderr(false); }
  void TearDown() override { engine::Log::SetStderr(true); }
  void Start(int width, int height) {
    engine::Run::Current().screen.width = width;
    engine::Run::Current().screen.height = height;
    RunSettings s;
    s.root = std::string(QUIB_SOURCE_DIR) + "/scenes";
    s.resources = s.root + "/Resources";
    s.engine.scenes = {"launch.scene.json", "editor.scene.json", "export.scene.json"};
    s.scene = s.engine.scenes[0];
    run_ = std::make_unique<AppRun>(s);
    engine_ = &run_->engine();
    render_ = run_->render();
  }
  void Stop() { run_.reset(); }
  // A failed ASSERT returns before Stop; the run is then freed with the fixture, after TearDown.
  std::unique_ptr<AppRun> run_;
  engine::Engine* engine_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
};

TEST_F(LaunchSceneTest, SplashPictureAndScalerFollowTheScreen) {
  // The widths sit on both sides of each step: 719 is small, 720 and 1079 medium, 1080 large.
  // 720x1280 and 1080x1920 have the same aspect ratio but expect 0.5 and 1, so match cannot follow
  // the ratio alone.
  struct Case {
    int width, height;
    const char* picture;
    float match;  // the scene sets 0.5
  } cases[] = {
      {719, 1000, "launch/splash_small.jpg", 0},
      {720, 1280, "launch/splash_medium.jpg", 0.5f},
      {1079, 1920, "launch/splash_medium.jpg", 1},
      {1080, 1920, "launch/splash_large.jpg", 1},
  };
  for (auto& c : cases) {
    Start(c.width, c.height);
    // No frame has run yet, so picture and match must be settled by the time Start returns.
    auto* canvas = engine_->FindAny("SplashCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* bg = canvas->GetComponent<BackGroundCanvas>();
    EXPECT_EQ(bg->img->sprite.get()->path, c.picture) << c.width;
    EXPECT_FLOAT_EQ(canvas->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, c.match) << c.height;
    Stop();
  }
}

TEST_F(LaunchSceneTest, DialogLabelsSwitchLanguageAndDraw) {
  Start(720, 1280);
  engine_->Frame();
  auto* launch = engine_->FindAny("LaunchApp")->GetComponent<LaunchApp>();
  launch->ShowUpdateAvailableDialog();
  // The language changes while the dialog is already open; its label is read after one more frame.
  engine_->SendHostMessage({"SetLanguage", "ChangeLanguage", "Tamil"});
  engine_->Frame();
  auto* message = engine_->FindAny("SplashCanvas/UpdatePanel/UpdatePanelBox/UpdatePanelMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetComponent<engine::Text>()->text, "புதிய பதிப்பு கிடைக்கிறது");
  EXPECT_EQ(message->GetComponent<engine::Text>()->language, "Tamil");
  if (const char* dir = std::getenv("QUIB_SAVE_FRAMES")) engine::WritePng(render_->Screen(), std::string(dir) + "/launch_tamil.png");
  // The dialog box is drawn over the splash: its centre is the box colour.
  uint32_t px = render_->Screen().At(360, 640);
  EXPECT_LT((px >> 16) & 0xff, 60u);
  launch->OnLaterClick();
  // No frame runs after the click, so OnLaterClick itself must deactivate the panel.
  EXPECT_FALSE(engine_->FindAny("SplashCanvas/UpdatePanel")->activeSelf());
  Stop();
}

}  // namespace
}  // namespace quib::app
