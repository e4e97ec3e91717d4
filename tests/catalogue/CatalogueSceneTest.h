#pragma once
// The template loader's editor scene with what the catalogue adds: the
// app's folders inside the test's own, the editor's reference point, the
// intake with the strip's container and a button template, and the
// catalogue component.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/CategoryManagement.h"
#include "catalogue/LoadJsonData.h"
#include "catalogue/records/TemplateButtonDetails.h"
#include "editor/SettingController.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"
#include "tests/scenes/LoaderScene.h"

namespace quibtest {

namespace fs = std::filesystem;

class CatalogueSceneTest : public quib::test::LoaderScene {
 protected:
  void SetUp() override {
    LoaderScene::SetUp();
    engine_ = &run_->engine();
    editor_ = setting_;
    for (const char* d : {"data", "prefs", "bundles", "thumbs", "cache"}) fs::create_directories(dir_ / d);
    // What the component reads before its first frame off the device.
    std::ofstream(dir_ / "data" / "ParticleJsonOnLoad.json") << R"({"LyricsTemplates": [], "orderList": []})";
    auto& app = engine::Run::Current().app;
    app.streamingAssetsPath = (dir_ / "data").string();
    app.persistentDataPath = (dir_ / "prefs").string();
    app.temporaryCachePath = (dir_ / "cache").string();
    app.thumbnailPath = (dir_ / "thumbs").string();

    editor_->pointCheck = engine_->CreateObject("pointCheck", nullptr, true);
    auto* intakeGo = engine_->CreateObject("CategoryManagement");
    intake_ = intakeGo->AddComponent<quib::CategoryManagement>();
    content_ = engine_->CreateObject("Content", nullptr, true);
    intake_->templateContent = content_;
    intake_->templatePrefab = MakeButtonTemplate();

    catalogue_ = engine_->CreateObject("LoadJsonData")->AddComponent<quib::LoadJsonData>();
    engine_->Frame();
  }

  // Select and unlock shown, download shown too, so a part the set-up leaves
  // alone can be told from one it hides.
  engine::GameObject* MakeButtonTemplate() {
    auto* root = engine_->CreateObject("TemplateButton", nullptr, true);
    auto* d = root->AddComponent<quib::TemplateButtonDetails>();
    auto button = [&](const char* name) { return engine_->CreateObject(name, &root->transform(), true)->AddComponent<engine::Button>(); };
    d->SelectParticleButton = button("Select");
    d->UnlockButton = button("Unlock");
    d->downloadButton = button("Download");
    auto text = [&](const char* name) { return engine_->CreateObject(name, &root->transform(), true)->AddComponent<engine::Text>(); };
    d->ParticleName = text("Name");
    d->downloadPercentage = text("Percentage");
    d->downloadPercentage->gameObject().SetActive(false);
    auto image = [&](const char* name) { return engine_->CreateObject(name, &root->transform(), true)->AddComponent<engine::UiImage>(); };
    d->_NewTag = image("NewTag");
    d->Thumbnail = image("Thumbnail");
    d->Border = image("Border");
    return root;
  }

  // The strip's buttons in sibling order.
  std::vector<quib::TemplateButtonDetails*> Strip() const {
    std::vector<quib::TemplateButtonDetails*> out;
    for (auto& child : content_->children()) out.push_back(child->GetComponent<quib::TemplateButtonDetails>());
    return out;
  }
  std::vector<int> StripIds() const {
    std::vector<int> ids;
    for (auto* d : Strip()) ids.push_back(d ? d->uniqueId : -1);
    return ids;
  }
  quib::TemplateButtonDetails* Button(int id) const {
    auto it = catalogue_->particalPrefabById.find(id);
    if (it == catalogue_->particalPrefabById.end() || !it->second) return nullptr;
    return it->second->GetComponent<quib::TemplateButtonDetails>();
  }
  static bool Shown(const engine::Component* c) { return c->gameObject().activeSelf(); }

  // Frames until `done`, pausing between them so a server on another thread runs.
  template <class F>
  bool FramesUntil(F done, int most = 3000) {
    for (int i = 0; i < most && !done(); ++i) {
      engine_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  engine::Engine* engine_ = nullptr;
  quib::SettingController* editor_ = nullptr;
  quib::CategoryManagement* intake_ = nullptr;
  engine::GameObject* content_ = nullptr;
  quib::LoadJsonData* catalogue_ = nullptr;
};

// One catalogue entry as JSON.
inline std::string Entry(int id, const std::string& more = "") {
  return "{\"UniqueIDNo\":" + std::to_string(id) + ",\"ThemeName\":\"T" + std::to_string(id) +
         "\",\"prefbName\":\"Template\",\"NewFlag\":\"1\"" + (more.empty() ? "" : "," + more) + "}";
}

}  // namespace quibtest
