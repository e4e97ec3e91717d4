/*
 * Builds a small editor scene by hand for each test and hands out ready theme and transition
 * managers to check. SetUp makes the engine and the scene's fixed objects; Themes or Transitions
 * then adds a manager, with prefabs that are put together under Authoring and turned into assets
 * by AsPrefab, and runs a frame. The reading helpers find a card's parts by child position, so
 * CardTemplate and the paths in Locked, UnlockedMark and Marked must change together. Sprites are
 * told apart by comparing pointers with the fixture's own assets.
 */
#pragma once
// The theme and transition strips on a small editor made in code: the shell's
// records, the editor controller with its borders and beat slider, the song,
// the photo list, and a card template with the shared card layout. Themes and
// transitions are prefab trees made here, so each case shows its own fault.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "beat/SynchronizeScale.h"
#include "composition/AudioHelperMain.h"
#include "composition/ImageSetupManager.h"
#include "editor/ImageLoader.h"
#include "editor/PopUpDetails.h"
#include "editor/SettingController.h"
#include "editor/ThemeButtons.h"
#include "editor/ThemeDetails.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "editor/UnlockTheme.h"
#include "editor/UnlockTransaction.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/fx/LightSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"
#include "shell/APPMANAGER.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quibtest {

namespace fs = std::filesystem;
using engine::GameObject;
using Sprite = engine::AssetPtr<engine::SpriteAsset>;

inline Sprite NewSprite() { return std::make_shared<engine::SpriteAsset>(); }

// Needs a running engine, as it goes through Engine::Get. The order in which children are made is
// what At counts on; rect is true by default because Stretch dereferences the RectTransform.
inline GameObject* Child(GameObject* parent, const std::string& name, bool rect = true) {
  return engine::Engine::Get().CreateObject(name, &parent->transform(), rect);
}

// Makes the object fill its parent: anchors at opposite corners and no extra size. The object must
// have been created with rect.
inline engine::RectTransform& Stretch(GameObject& go) {
  auto& r = *go.rectTransform();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {};
  return r;
}

class ItemStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    quib::app::RegisterAllTypes();
    dir_ = fs::temp_directory_path() / ("quib-items-" + std::to_string(::getpid()));
    // The name depends only on the process id, so tests run in one process share it; removing the
    // folder first clears what an aborted run may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::PlayerPrefs::Open(dir_);
    // The scene file must exist, and the asset root must point at its folder, before
    // ReplaceActiveScene loads it by its bare name.
    std::ofstream(dir_ / "empty.scene.json") << R"({"objects": []})";
    engine::AssetDb::SetRoot(dir_.string());
    engine::EngineSettings s;
    s.clock = engine::ClockKind::Fixed;
    s.scenes = {"empty.scene.json", "empty.scene.json"};
    engine_ = std::make_unique<engine::Engine>(s);
    quib::app::AddModuleSystems(*engine_);
    engine_->ReplaceActiveScene(1, "empty.scene.json");

    auto* shell = engine_->CreateObject("Shell");
    shell->AddComponent<quib::ExportController>();
    shell->AddComponent<quib::PlayerPrefsHelper>();
    unlockAll_ = shell->AddComponent<quib::DoNotDestroyee>();
    auto config = std::make_shared<quib::APPMANAGER>();
    config->isLogEnabled = true;
    shell->AddComponent<quib::LoggerHelper>()->appManager = config;

    auto* song = engine_->CreateObject("Song");
    source_ = song->AddComponent<engine::AudioSource>();
    SetSong(6);
    auto* helper = song->AddComponent<quib::AudioHelperMain>();
    helper->audioSourceAndroid = source_;
    helper->audioClip = songClip_;

    photos_ = engine_->CreateObject("Photos")->AddComponent<quib::ImageLoader>();

    auto* canvas = engine_->CreateObject("Editor", nullptr, true);
    // The controller sits on an active object before its references are filled in. SetUp runs no
    // frame, so they are all in place by the first one.
    editor_ = canvas->AddComponent<quib::SettingController>();
    editor_->themeSelected = selectedBorder_;
    editor_->themeUnSelected = unselectedBorder_;
    auto* slider = Child(canvas, "BeatSlider")->AddComponent<engine::Slider>();
    slider->minValue = -30;
    slider->maxValue = 30;
    slider->set_value(14);
    editor_->sliderBeat = slider;
    editor_->_PreviewLoadingPanel = Child(canvas, "Loading");
    editor_->unlockThemePanel = PopUp(canvas, "UnlockThemePanel");
    editor_->unlockTranscationPanel = PopUp(canvas, "UnlockTranscationPanel");
    editor_->themes = Child(canvas, "ThemeList");
    editor_->transactions = Child(canvas, "TransitionList");
    editor_->themeName = Child(canvas, "ThemeName")->AddComponent<engine::Text>();
    editor_->transcationName = Child(canvas, "TransitionName")->AddComponent<engine::Text>();
    canvas_ = canvas;
  }

  void TearDown() override {
    // The engine goes first, while the preference store and the folder its components may use
    // still exist.
    engine_.reset();
    engine::PlayerPrefs::Close();
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }

  static GameObject* PopUp(GameObject* parent, const std::string& name) {
    auto* go = Child(parent, name);
    auto* details = go->AddComponent<quib::PopUpDetails>();
    details->popUpPanel = Child(go, "Box");
    auto* backdrop = Child(go, "Backdrop");
    details->backGround = backdrop->AddComponent<engine::UiImage>();
    backdrop->SetActive(false);
    return go;
  }

  // The length is cut to whole frames before the channel count is applied, so no partial frame
  // results: at 48000 Hz and 2 channels, 0.5 s gives 24000 frames and 48000 zero samples. A later
  // call changes songClip_ and the source, while the helper keeps the clip it got in SetUp.
  void SetSong(double seconds) {
    engine::AudioFormat f;
    auto clip = std::make_shared<engine::AudioClip>(
        "silence", f, std::vector<int16_t>(static_cast<size_t>(seconds * f.sampleRate) * f.channels));
    songClip_ = std::make_shared<engine::AudioClipAsset>(clip);
    if (source_) source_->clip = songClip_;
  }

  // The card layout every strip copies; its template waits in a hidden holder.
  GameObject& CardTemplate(const std::string& name) {
    auto* holder = engine_->CreateObject(name + "Templates", nullptr, true);
    holder->SetActive(false);
    // The reading helpers rely on this child order: Thumb 0, Label 1, Border 2, New 3 in the card,
    // and Slot 0, Locked 1, Unlocked 2 in the thumb. With a part inserted in between, At would
    // return the wrong object.
    auto* card = Child(holder, name);
    auto* thumb = Child(card, "Thumb");
    Stretch(*Child(thumb, "Slot"));
    // Locked and Unlocked both start active, so a card that shows just one of them has been set by
    // its manager.
    auto* locked = Child(thumb, "Locked");
    auto* unlocked = Child(thumb, "Unlocked");
    auto* label = Child(Child(card, "Label"), "Back");
    auto* nameObj = Child(label, "Name");
    auto* text = nameObj->AddComponent<engine::Text>();
    nameObj->AddComponent<engine::UIGradient>()->set_enabled(false);
    Child(card, "Border")->AddComponent<engine::UiImage>()->sprite = unselectedBorder_;
    Child(card, "New")->SetActive(false);
    (void)unlocked;
    auto* buttons = card->AddComponent<quib::ThemeButtons>();
    // The whole thumbnail applies; a tap area inside the lock overlay offers the unlock.
    buttons->UnLockButtonTransaction = Child(locked, "UnlockTap")->AddComponent<engine::Button>();
    buttons->TransactionButton = thumb->AddComponent<engine::Button>();
    buttons->themeName = text;
    return *card;
  }

  GameObject& Container(const std::string& name) {
    auto* go = Child(canvas_, name);
    Stretch(*go);
    return *go;
  }

  // A theme: one photo slot of two images, a frame image and a scale effect
  // the beat slider reaches beside one it does not.
  std::shared_ptr<engine::PrefabAsset> ThemePrefab(const std::string& name, bool textUnlocked = false) {
    auto* root = Authoring(name);
    auto* details = root->AddComponent<quib::ThemeDetails>();
    quib::UserImageList slot;
    // Both images start with ownPicture_, so a test can tell a slot that received a photo from one
    // that kept its picture.
    for (const char* part : {"Photo", "PhotoGlow"}) {
      auto* image = Child(root, part)->AddComponent<engine::UiImage>();
      image->sprite = ownPicture_;
      slot._Images.push_back(image);
    }
    details->lstOfUserImage.push_back(slot);
    details->img = Child(root, "Frame")->AddComponent<engine::UiImage>();
    auto* adjustable = root->AddComponent<quib::SynchronizeScale>();
    adjustable->_IsAffectedToUserSetting = true;
    adjustable->bias = 3;
    auto* fixed = root->AddComponent<quib::SynchronizeScale>();
    fixed->bias = 5;
    // Both effects are listed, so the flag alone marks the one the slider may change; the
    // different biases, 3 and 5, tell them apart.
    details->effectWithGivenAxis = {adjustable, fixed};
    details->isTextUnlocked = textUnlocked;
    Child(root, "Glow", false)->AddComponent<engine::LightSource>();
    return AsPrefab(root);
  }

  // A transition: six photo groups of one image each and the slideshow's steps.
  std::shared_ptr<engine::PrefabAsset> TransitionPrefab(const std::string& name) {
    auto* root = Authoring(name);
    auto* slideshow = root->AddComponent<quib::ImageSetupManager>();
    for (int i = 0; i < 6; ++i) {
      auto* image = Child(root, "Slot" + std::to_string(i))->AddComponent<engine::UiImage>();
      image->sprite = ownPicture_;
      slideshow->lstOFImage.push_back({});
      slideshow->lstOFImage.back()._Image.push_back(image);
    }
    auto* animator = root->AddComponent<engine::Animator>();
    animator->controller = Steps();
    slideshow->animator = animator;
    auto* adjustable = root->AddComponent<quib::SynchronizeScale>();
    adjustable->_IsAffectedToUserSetting = true;
    adjustable->bias = 3;
    slideshow->audioSyncWithGivenAxis = {adjustable};
    return AsPrefab(root);
  }

  // Trees are put together asleep, then kept as an inert prefab tree.
  GameObject* Authoring(const std::string& name) {
    // One inactive parent serves all trees and is made on first use. Under it the parts stay
    // asleep while their fields are filled in.
    if (!authoring_) {
      authoring_ = engine_->CreateObject("Authoring", nullptr, true);
      authoring_->SetActive(false);
    }
    auto* root = Child(authoring_, name);
    Stretch(*root);
    return root;
  }
  std::shared_ptr<engine::PrefabAsset> AsPrefab(GameObject* root) {
    auto prefab = std::make_shared<engine::PrefabAsset>();
    // Copy before destroying: the prefab keeps its own tree, and root and the pointers to its
    // components are dead once this returns.
    prefab->root = engine::CopyTree(*root);
    engine_->DestroyImmediate(root);
    return prefab;
  }

  std::shared_ptr<engine::AnimatorController> Steps() {
    // Built once per test and then handed to each transition, so do not alter it for a single one.
    if (steps_) return steps_;
    steps_ = std::make_shared<engine::AnimatorController>();
    steps_->defaultState = "Image0";
    steps_->states.push_back({});
    steps_->states.back().name = "Image0";
    for (int k = 0; k < 5; ++k) {
      engine::AnimatorState state;
      state.name = "To" + std::to_string(k + 1);
      steps_->states.push_back(state);
      engine::AnimatorParameter p;
      p.name = "Image" + std::to_string(k);
      steps_->parameters.push_back(p);
      engine::AnimatorTransition t;
      // The start state is called Image0 and the later ones To1 to To5, so the first link needs
      // its own source name. For k = 2 the link runs from To2 to To3 on the parameter Image2.
      t.from = k == 0 ? "Image0" : "To" + std::to_string(k);
      t.to = state.name;
      t.parameter = p.name;
      steps_->transitions.push_back(t);
    }
    return steps_;
  }

  // textUnlocked goes into the prefab's ThemeDetails, the other flags into the list entry.
  quib::ThemePrefabList ThemeEntry(int id, const std::string& name, bool free, bool isNew = false,
                                   bool textUnlocked = false) {
    quib::ThemePrefabList e;
    e.id = id;
    e.ThemeName = name;
    e._Prefab = ThemePrefab(name, textUnlocked);
    e.IsUnlockedDefault = free;
    e._IsNew = isNew;
    return e;
  }

  quib::Transactions TransitionEntry(int id, const std::string& name, bool free, bool isNew = false) {
    quib::Transactions e;
    e.id = id;
    e.TransactionName = name;
    e.Prefab = TransitionPrefab(name);
    e.IsUnlockedDefault = free;
    e.IsNew = isNew;
    return e;
  }

  // Theme manager with 51 free, 52 locked and new, 53 free and lit; its
  // unlocker beside it. Built on a sleeping object so its fields are set first.
  quib::ThemeManager& Themes(bool unlockAllSwitch = false) {
    auto* go = engine_->CreateObject("ThemeManager");
    // The manager must not wake until its card template, containers, prefab list and the unlocker
    // beside it are set; SetActive(true) below wakes both components.
    go->SetActive(false);
    auto* m = go->AddComponent<quib::ThemeManager>();
    m->matLight = matLight_;
    m->themeContainer = &CardTemplate("ThemeCard");
    m->themes = &Container("Themes");
    m->content = &Container("ThemeContent");
    m->previewTheme = &Container("ThemePreview");
    m->lstOFThemePrefab = {ThemeEntry(51, "Neon", true), ThemeEntry(52, "Film", false, true),
                           ThemeEntry(53, "Polaroid", true, false, true)};
    go->AddComponent<quib::UnlockTheme>()->shouldUnLockAllTheme = unlockAllSwitch;
    go->SetActive(true);
    engine_->Frame();  // the strip is built before the first frame
    return *m;
  }

  // Transition manager with 1 free, 3 locked, 7 free and new.
  quib::TransactionManager& Transitions(bool unlockAllSwitch = false) {
    auto* go = engine_->CreateObject("TransactionManager");
    go->SetActive(false);
    auto* m = go->AddComponent<quib::TransactionManager>();
    m->themeContainer = &CardTemplate("TransitionCard");
    m->themeParent = &Container("TransitionContent");
    m->theme = &Container("Transition");
    m->previewTheme = &Container("TransitionPreview");
    // The ids have gaps, so code that takes an id for a list position fails here: id 3 sits at
    // index 1.
    m->lstOfTranscation = {TransitionEntry(1, "Crossfade", true), TransitionEntry(3, "Push", false),
                           TransitionEntry(7, "Zoom", true, true)};
    go->AddComponent<quib::UnlockTransaction>()->shouldUnlockAllTranscation = unlockAllSwitch;
    go->SetActive(true);
    engine_->Frame();
    return *m;
  }

  // Follows child positions downward: {1, 0, 0} on a card leads through Label and Back to Name. An
  // empty path gives the object itself; each position on the path must exist.
  static GameObject& At(const GameObject& go, std::initializer_list<int> path) {
    const engine::Transform* t = &go.transform();
    for (int i : path) t = t->GetChild(i);
    return t->gameObject();
  }
  // activeSelf is the part's own switch, so the answer holds even when a parent is hidden.
  static bool Locked(const GameObject& card) { return At(card, {0, 1}).activeSelf(); }
  static bool UnlockedMark(const GameObject& card) { return At(card, {0, 2}).activeSelf(); }
  // Border and gradient must agree. If they differ, the expectation records a failure with the
  // card's name and the test goes on; the returned value follows the border.
  bool Marked(const GameObject& card) const {
    auto* border = At(card, {2}).GetComponent<engine::UiImage>();
    auto* gradient = At(card, {1, 0, 0}).GetComponent<engine::UIGradient>();
    EXPECT_EQ(border->sprite == selectedBorder_, gradient->enabled()) << card.name;
    return border->sprite == selectedBorder_;
  }
  // Counts direct children that are switched on, so hidden cards left in the container do not add
  // to the number.
  static int Children(const GameObject& container) {
    int n = 0;
    for (auto& c : container.children()) n += c->activeSelf() ? 1 : 0;
    return n;
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::LogCapture log_;
  quib::SettingController* editor_ = nullptr;
  quib::ImageLoader* photos_ = nullptr;
  quib::DoNotDestroyee* unlockAll_ = nullptr;
  engine::AudioSource* source_ = nullptr;
  GameObject* canvas_ = nullptr;
  GameObject* authoring_ = nullptr;
  engine::AssetPtr<engine::AudioClipAsset> songClip_;
  std::shared_ptr<engine::AnimatorController> steps_;
  // Created with the fixture, before SetUp hands the borders to the editor; three separate assets,
  // so a pointer comparison distinguishes them.
  Sprite selectedBorder_ = NewSprite(), unselectedBorder_ = NewSprite(), ownPicture_ = NewSprite();
  engine::AssetPtr<engine::MaterialAsset> matLight_ = std::make_shared<engine::MaterialAsset>();
};

}  // namespace quibtest
