#pragma once
// A small engine for the editor's components: a preference store in a fresh
// folder, the preference helper, the user's choices record and the captured
// log. Components made in code are built on an inactive object, so their
// fields are set before they wake.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "composition/AudioHelperMain.h"
#include "editor/SettingController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quibtest {

namespace fs = std::filesystem;

class EditorTestEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("quib-editor2-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::PlayerPrefs::Open(dir_);
    std::ofstream(dir_ / "empty.scene.json") << R"({"objects": []})";
    savedScreen_ = engine::Run::Current().screen;
  }
  void TearDown() override {
    engine_.reset();
    engine::Run::Current().screen = savedScreen_;
    engine::PlayerPrefs::Close();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  // The engine, with the shell's records in its scene.
  void Start(engine::ClockKind clock = engine::ClockKind::Fixed) {
    engine::AssetDb::SetRoot(dir_.string());  // the asset root belongs to the run
    engine::EngineSettings s;
    s.clock = clock;
    s.scenes = {"empty.scene.json", "empty.scene.json", "empty.scene.json"};
    engine_ = std::make_unique<engine::Engine>(s);
    engine_->ReplaceActiveScene(1, "empty.scene.json");
    auto* shell = engine_->CreateObject("Shell");
    shell->AddComponent<quib::ExportController>();
    shell->AddComponent<quib::PlayerPrefsHelper>();
    auto config = std::make_shared<quib::APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<quib::LoggerHelper>()->appManager = config;
  }

  // An inactive object to build a component on; Wake activates it.
  engine::GameObject* Sleeping(const std::string& name, bool rect = false) {
    auto* go = engine_->CreateObject(name, nullptr, rect);
    go->SetActive(false);
    return go;
  }
  static void Wake(engine::GameObject* go) { go->SetActive(true); }

  // The editor's song source.
  engine::AudioSource* Song() {
    auto* go = engine_->CreateObject("AudioHelperMain");
    auto* source = go->AddComponent<engine::AudioSource>();
    go->AddComponent<quib::AudioHelperMain>()->audioSourceAndroid = source;
    return source;
  }
  // The editor's controller with the references `fill` sets, awake but kept
  // out of the frame: its own start-up needs the whole screen.
  template <class Fill>
  quib::SettingController* Controller(Fill fill) {
    auto* go = Sleeping("SettingController");
    auto* sc = go->AddComponent<quib::SettingController>();
    fill(*sc);
    Wake(go);
    sc->set_enabled(false);
    return sc;
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::LogCapture log_;
  engine::ScreenFacts savedScreen_;
};

}  // namespace quibtest
