/*
 * Builds a fresh engine around an empty scene before each test and takes it down afterwards. SetUp
 * writes the scene file into a temporary folder and points the asset root there before the engine
 * starts, then adds the shell, song and loader objects. Tests make pictures with Photo, run the
 * engine with Frames, and read the outcome through loader_, source_ and log_.
 */
#pragma once
// An editor scene for the photo and intake tests: the run's records with the
// switchable log on and captured, the song component and its source, and the
// photo loader; photo files are made in a folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "composition/AudioHelperMain.h"
#include "editor/ImageLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "tests/support/PhotoFiles.h"

namespace quibtest {

class PhotoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    // The process id keeps test processes running side by side out of each other's folder, which
    // TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() / ("quib-photos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "empty.scene.json") << R"({"objects": []})";
    engine::AssetDb::SetRoot(dir_.string());
    engine::EngineSettings settings;
    settings.clock = engine::ClockKind::Fixed;
    // The same file is listed twice so that index 1, the scene made active below, is in the list.
    settings.scenes = {"empty.scene.json", "empty.scene.json"};
    engine_ = std::make_unique<engine::Engine>(settings);
    audio_ = std::make_unique<engine::AudioSystem>(*engine_);
    engine_->ReplaceActiveScene(1, "empty.scene.json");

    auto* shell = engine_->CreateObject("Shell");
    shell->AddComponent<quib::ExportController>();
    auto config = std::make_shared<quib::APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<quib::LoggerHelper>()->appManager = config;
    auto* song = engine_->CreateObject("AudioHelper");
    source_ = song->AddComponent<engine::AudioSource>();
    song->AddComponent<quib::AudioHelperMain>()->audioSourceAndroid = source_;
    loader_ = engine_->CreateObject("ImageLoader")->AddComponent<quib::ImageLoader>();
  }

  void TearDown() override {
    // The audio system was built on a reference to the engine, so it has to go first.
    audio_.reset();
    engine_.reset();
    std::filesystem::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  // A PNG of one flat colour (straight ARGB).
  std::string Photo(const std::string& name, uint32_t argb, int w = 8, int h = 6) {
    // The cast widens the width before the multiplication; the default 8 by 6 gives 48 equal
    // pixels.
    quib::test::Pattern p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb)};
    auto path = (dir_ / name).string();
    quib::test::WriteBytes(path, quib::test::EncodePhoto(p, quib::test::PhotoFormat::Png));
    return path;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::AudioSystem> audio_;
  engine::AudioSource* source_ = nullptr;
  quib::ImageLoader* loader_ = nullptr;
  // As a member it exists before the body of SetUp runs and outlives TearDown.
  engine::LogCapture log_;
};

}  // namespace quibtest
