#pragma once
// The editor screen as the app brings it up: the launch scene first, then the
// editor scene it opens (standalone), with preferences in a folder of the
// test's own and the log captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "editor/CatalogueLinks.h"
#include "editor/SettingController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/prefs/PlayerPrefs.h"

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
    engine::PlayerPrefs::Close();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  // Brings the editor up and runs its first frame.
  void Open(int width = 720, int height = 1280) {
    engine::Run::Current().screen.width = width;
    engine::Run::Current().screen.height = height;
    quib::app::RunSettings s;
    s.root = std::string(QUIB_SOURCE_DIR) + "/scenes";
    s.resources = s.root + "/Resources";
    s.engine.scenes = {"launch.scene.json", "editor.scene.json", "export.scene.json"};
    s.app = engine::AppFacts{};
    s.app->persistentDataPath = dir_.string();
    run_ = std::make_unique<quib::app::AppRun>(s);
    engine_ = &run_->engine();
    engine_->ReplaceActiveScene(0, s.engine.scenes[0]);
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

  fs::path dir_;
  std::unique_ptr<quib::app::AppRun> run_;
  engine::Engine* engine_ = nullptr;
  quib::SettingController* sc_ = nullptr;
  FakeCatalogue* catalogue_ = nullptr;
  engine::LogCapture log_;
};

}  // namespace quibtest
