/*
 * Boots an engine on a temporary folder that holds one empty scene, then adds by code the objects
 * an editor test needs. SetUp and TearDown wrap Boot and Shut, so a test can also shut down and
 * boot again with another scene index. The pointers to the song's source and helper refer to
 * objects the engine owns and are valid only between a Boot and the next Shut.
 */
#pragma once
// An editor scene (build index 1; the export scene, 2, on request) with the run's records, the switchable log
// turned on and captured, the audio system, and the song component with its
// source.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "composition/AudioHelperMain.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quibtest {

namespace fs = std::filesystem;

class EditorSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(engine::ClockKind::Fixed); }
  void TearDown() override { Shut(); }

  void Boot(engine::ClockKind clock, int scene = 1) {
    engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("quib-editor-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "empty.scene.json") << R"({"objects": []})";
    // The root has to be set before the engine loads a scene by its relative name.
    engine::AssetDb::SetRoot(dir_.string());
    engine::EngineSettings s;
    s.clock = clock;
    s.scenes = {"empty.scene.json", "empty.scene.json"};
    engine_ = std::make_unique<engine::Engine>(s);
    audio_ = std::make_unique<engine::AudioSystem>(*engine_);
    engine_->ReplaceActiveScene(scene, "empty.scene.json");

    auto* shell = engine_->CreateObject("Shell");
    shell->AddComponent<quib::ExportController>();
    auto config = std::make_shared<quib::APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<quib::LoggerHelper>()->appManager = config;

    auto* song = engine_->CreateObject("AudioHelper");
    source_ = song->AddComponent<engine::AudioSource>();
    helper_ = song->AddComponent<quib::AudioHelperMain>();
    helper_->audioSourceAndroid = source_;
  }

  void Shut() {
    // The audio system was built on a reference to the engine, so it goes first.
    audio_.reset();
    engine_.reset();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::AudioSystem> audio_;
  engine::AudioSource* source_ = nullptr;
  quib::AudioHelperMain* helper_ = nullptr;
  // Neither Shut nor Boot clears the capture, so lines from before a Shut are still there after
  // the next Boot.
  engine::LogCapture log_;
};

}  // namespace quibtest
