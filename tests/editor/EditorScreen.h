#pragma once
// The editor screen as the app brings it up: the launch scene first, then the
// editor scene it opens (standalone), with preferences in a folder of the
// test's own and the log captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "catalogue/CategoryManagement.h"
#include "editor/CatalogueLinks.h"
#include "editor/SettingController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/android/JsonLinesHostPlugin.h"
#include "platform/android/Platform.h"
#include "shell/PackageManager.h"

namespace quibtest {

namespace fs = std::filesystem;

// The catalogue's side of the strip and the intake, as a test stands it in:
// the strip's content is the scene's, the loads are recorded.
class FakeCatalogue : public engine::Component, public quib::TemplateStrip, public quib::TemplateSelection {
  QUIB_COMPONENT(FakeCatalogue)

 public:
  std::vector<int32_t> ids;
  std::vector<int32_t> loaded;
  engine::Ref<engine::GameObject> content;
  std::vector<int32_t> AvailableTemplateIds() const override { return ids; }
  engine::GameObject* LyricButtonParent() const override { return content.Get(); }
  std::vector<const quib::TemplatePrefab*> builtIn;
  std::vector<const quib::TemplatePrefab*> BuiltInTemplates() const override { return builtIn; }
  void FindAndLoadTemplateForTransaction(int32_t id, bool shouldNot, int32_t theme) override {
    EXPECT_FALSE(shouldNot);
    EXPECT_EQ(theme, -1);
    loaded.push_back(id);
  }
};

class EditorScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() /
           ("quib-editor-screen-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::PlayerPrefs::Open(dir_);
  }
  void TearDown() override {
    run_.reset();
    quib::CategoryManagement::sampleWhenStandalone = true;
    if (platform_) {
      platform_->Ui().WaitIdle();
      quib::PackageManager::Unbind();
      platform_.reset();
      engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
    }
    engine::PlayerPrefs::Close();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  // Hosted: the Java side with a host plugin that records its calls, and the
  // host's answer to the launch; `beforeEditor` runs once the launch is up.
  void OpenHosted(const std::function<void()>& beforeEditor) {
    platform::PlatformSettings ps;
    ps.dataFolder = dir_;
    platform_ = std::make_unique<platform::Platform>(ps, [](const std::string&) {});
    plugin_ = std::make_shared<platform::JsonLinesHostPlugin>(hostOut_, platform::JsonLinesHostOptions{});
    platform_->SetHostPlugin(plugin_);
    hostedId_ = ps.applicationId;
    beforeEditor_ = beforeEditor;
    Open();
  }

  // Brings the editor up and runs its first frame.
  void Open(int width = 720, int height = 1280) {
    // The screen as it starts, before any user data (the standalone sample is the intake's).
    quib::CategoryManagement::sampleWhenStandalone = false;
    engine::Run::Current().screen.width = width;
    engine::Run::Current().screen.height = height;
    quib::app::RunSettings s;
    s.root = std::string(QUIB_SOURCE_DIR) + "/scenes";
    s.resources = s.root + "/Resources";
    s.engine.scenes = {"launch.scene.json", "editor.scene.json", "export.scene.json"};
    s.app = engine::AppFacts{};
    s.app->persistentDataPath = dir_.string();
    if (platform_) {
      s.app->platform = engine::RuntimePlatform::Android;
      s.app->identifier = hostedId_;
    }
    run_ = std::make_unique<quib::app::AppRun>(s);
    engine_ = &run_->engine();
    engine_->ReplaceActiveScene(0, s.engine.scenes[0]);
    if (platform_) {
      engine_->Frame();
      if (beforeEditor_) beforeEditor_();
      engine_->SendHostMessage({"LaunchApp", "CallQuibAndroidScreen", "ok"});
    }
    for (int i = 0; i < 30 && engine_->activeSceneIndex() != 1; ++i) engine_->Frame();
    ASSERT_EQ(engine_->activeSceneIndex(), 1);
    engine_->Frame();
    sc_ = quib::SettingController::instance.Get();
    ASSERT_NE(sc_, nullptr);
    catalogue_ = engine_->CreateObject("Catalogue")->AddComponent<FakeCatalogue>();
    catalogue_->content = engine_->FindAny("EditorCanvas/LyricsTemplateScroller/TemplateScroll/LyricButtonParent");
    ASSERT_TRUE(catalogue_->content);
    quib::TemplateStrip::Register(catalogue_);
    quib::TemplateSelection::Register(catalogue_);
  }

  // Frames for `seconds` of clock time.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 30 + 0.5);
    for (int i = 0; i < frames; ++i) engine_->Frame();
  }
  void Back() {
    engine_->InjectKeyDown(engine::KeyCode::Escape);
    engine_->Frame();
  }
  engine::GameObject& Object(const std::string& path) {
    auto* o = engine_->FindAny(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  // The host calls so far, by name, once the UI thread has run what was posted.
  std::vector<std::string> HostCalls() {
    platform_->Ui().WaitIdle();
    std::vector<std::string> names;
    for (auto& c : plugin_->Calls()) names.push_back(c.call);
    return names;
  }

  fs::path dir_;
  std::unique_ptr<platform::Platform> platform_;
  std::shared_ptr<platform::JsonLinesHostPlugin> plugin_;
  std::ostringstream hostOut_;
  std::string hostedId_;
  std::function<void()> beforeEditor_;
  std::unique_ptr<quib::app::AppRun> run_;
  engine::Engine* engine_ = nullptr;
  quib::SettingController* sc_ = nullptr;
  FakeCatalogue* catalogue_ = nullptr;
  engine::LogCapture log_;
};

}  // namespace quibtest
