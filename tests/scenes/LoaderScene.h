/*
 * Starts an engine run on an empty scene in a temp folder, then builds in code the objects a
 * template load touches. SetUp wires the components to one another by pointer and steps one frame,
 * so a test body begins with the scene already running. Tests act through the loader, the
 * selection and the setting controller, and read results from the cover, the previews, the texture
 * and the captured log. The raw pointers refer to objects the run owns, so they must not be used
 * once TearDown has reset it.
 */
#pragma once
// An editor scene made in code for the template loader and its callers: the
// selection record, the switchable log (on, captured), the song source with a
// silent clip, the editor controller with its loading cover and unlock
// preview, the preview texture, the loader with its container, and a
// preference store of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/Setup.h"
#include "composition/AudioHelperMain.h"
#include "editor/LoadTemplate.h"
#include "editor/Projector.h"
#include "editor/SettingController.h"
#include "engine/assets/RenderTexture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib::test {

namespace fs = std::filesystem;

class LoaderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("quib-loader-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the run opens it.
    std::ofstream(dir_ / "empty.scene.json") << R"({"objects": []})";
    app::RunSettings s;
    s.mode = app::RunMode::Host;
    s.root = dir_.string();
    s.engine.clock = engine::ClockKind::Fixed;
    // The same file is listed twice so that scene index 1 exists for ReplaceActiveScene below.
    s.engine.scenes = {"empty.scene.json", "empty.scene.json"};
    run_.emplace(s);
    auto& e = run_->engine();
    e.ReplaceActiveScene(1, "empty.scene.json");

    engine::PlayerPrefs::Open(dir_);
    auto* shell = e.CreateObject("Shell");
    selection_ = shell->AddComponent<ExportController>();
    shell->AddComponent<PlayerPrefsHelper>();
    auto config = std::make_shared<APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<LoggerHelper>()->appManager = config;

    auto* song = e.CreateObject("AudioHelper");
    source_ = song->AddComponent<engine::AudioSource>();
    std::vector<float> silence(static_cast<size_t>(48000 * 2), 0.0f);
    source_->clip = std::make_shared<engine::AudioClipAsset>(
        std::make_shared<engine::AudioClip>("silence", engine::AudioSystem::OutputFormat(), silence));
    song->AddComponent<AudioHelperMain>()->audioSourceAndroid = source_;

    auto* editor = e.CreateObject("Editor");
    cover_ = e.CreateObject("Cover", &editor->transform());
    cover_->SetActive(false);
    preview_ = e.CreateObject("Preview", &editor->transform(), true);
    unlockPreview_ = e.CreateObject("UnlockPreview", &editor->transform(), true);
    setting_ = editor->AddComponent<SettingController>();
    setting_->_PreviewLoadingPanel = cover_;
    setting_->previewSystem = unlockPreview_;
    // Two separate sprite assets, so a test can tell a selected border from an unselected one by
    // comparing pointers.
    setting_->templateSelectedBorder = std::make_shared<engine::SpriteAsset>();
    setting_->templateUnSelectBorder = std::make_shared<engine::SpriteAsset>();
    // One texture is shared: the Projector and the preview camera below must both hold this same
    // pointer.
    texture_ = std::make_shared<engine::RenderTexture>(72, 128);
    editor->AddComponent<Projector>()->rednTexture = texture_;
    // The preview camera clears the texture each frame; templates draw over it.
    auto* previewCamera = e.CreateObject("PreviewCamera")->AddComponent<engine::Camera>();
    // A mask of 0 selects no layer, so the camera draws no objects itself.
    previewCamera->cullingMask = 0;
    previewCamera->targetTexture = texture_;
    loader_ = editor->AddComponent<LoadTemplate>();
    loader_->particleSystem = preview_;
    // Comes last, so that the components meet their first frame with the references above already
    // set.
    e.Frame();
  }
  void TearDown() override {
    // The engine goes first, while the preference store and the folder its components may use are
    // still there.
    run_.reset();
    engine::PlayerPrefs::Close();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  fs::path dir_;
  std::optional<app::AppRun> run_;
  ExportController* selection_ = nullptr;
  SettingController* setting_ = nullptr;
  LoadTemplate* loader_ = nullptr;
  engine::AudioSource* source_ = nullptr;
  engine::GameObject* cover_ = nullptr;
  engine::GameObject* preview_ = nullptr;
  engine::GameObject* unlockPreview_ = nullptr;
  engine::RenderTexturePtr texture_;
  // As a member it is built before SetUp runs, so messages logged while the scene is being made
  // are captured too.
  engine::LogCapture log_;
};

}  // namespace quib::test
