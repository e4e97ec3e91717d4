// The built-in template strip over the template loader's editor scene: one
// button per descriptor, its lock state, and the select click placing the
// template.

#include <gtest/gtest.h>

#include "app/Setup.h"
#include "catalogue/TemplateList.h"
#include "catalogue/records/TemplateButtonDetails.h"
#include "catalogue/records/TemplatePrefab.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "editor/PopUpDetails.h"
#include "editor/UnlockLyricsTemplates.h"
#include "shell/DoNotDestroyee.h"
#include "tests/scenes/LoaderScene.h"
#include "tests/scenes/TemplateButton.h"

namespace quib {
namespace {

// Puts a TemplateList with its button template and strip into the loader scene. SetUp makes no
// buttons: a test first fills _particlePrefab, then calls GenerateTemplateList, which builds
// _ParticleButtonList, lstOfLyricsSession and allAvailableTemplates in the same order, so one
// index reaches the same template in each of them.
class TemplateListTest : public test::LoaderScene {
 protected:
  void SetUp() override {
    LoaderScene::SetUp();
    auto& e = run_->engine();
    auto* holder = e.CreateObject("Templates");
    keep_ = holder->AddComponent<DoNotDestroyee>();
    strip_ = e.CreateObject("Strip", nullptr, true);
    buttonTemplate_ = test::TemplateButtonTemplate(0.5f);
    auto* listObject = e.CreateObject("TemplateList");
    list_ = listObject->AddComponent<TemplateList>();
    list_->_lyricTemplateButton = buttonTemplate_.get();
    list_->lyricButtonParent = strip_;
  }

  // Makes an in-memory descriptor whose tree is named without a space and whose title has one: for
  // id 2, Template2 and Template 2. That lets a test tell the placed object from the text shown.
  // _IsUnlocked is not set here; GenerateTemplateList works it out.
  std::shared_ptr<TemplatePrefab> Descriptor(int id, bool unlockDefault) {
    auto tree = std::make_shared<engine::PrefabAsset>();
    tree->root = engine::BuildObjectTree(engine::Json::parse(R"({"name": "Template)" + std::to_string(id) +
                                                             R"(", "components": [{"type": "RectTransform"}]})"),
                                         "test", nullptr);
    auto d = std::make_shared<TemplatePrefab>();
    d->UniqueID = id;
    d->Prefab = tree;
    // A fresh sprite per descriptor, so that comparing the sprite shows whose thumbnail a button
    // has.
    d->_Thumbnail = std::make_shared<engine::SpriteAsset>();
    d->_Name = "Template " + std::to_string(id);
    d->_UnlockDefault = unlockDefault;
    return d;
  }

  // Takes the position in the strip, not the template id; at() throws when no such button was
  // made.
  TemplateButtonDetails& Button(size_t k) {
    return *list_->_ParticleButtonList.at(k)->GetComponent<TemplateButtonDetails>();
  }

  DoNotDestroyee* keep_ = nullptr;
  engine::GameObject* strip_ = nullptr;
  std::unique_ptr<engine::GameObject> buttonTemplate_;
  TemplateList* list_ = nullptr;
};

TEST_F(TemplateListTest, EachDescriptorGetsAButtonInOrderWithItsLockState) {
  engine::PlayerPrefs::SetInt("3", 1);  // template 3 unlocked earlier
  // A stored 0 must not lock template 1, which is unlocked by default; template 5 has no stored
  // value and stays locked.
  engine::PlayerPrefs::SetInt("1", 0);
  struct Case {
    int id;
    bool unlockDefault;
    bool selectShown, unlockShown, unlockedAfter;
  };
  // The unlock button of a default template stays as the button template has it (shown).
  const std::vector<Case> cases = {
      {1, true, true, true, true},
      {3, false, true, false, true},
      {5, false, false, true, false},
  };
  for (const auto& c : cases) list_->_particlePrefab.push_back(Descriptor(c.id, c.unlockDefault));
  list_->GenerateTemplateList();

  ASSERT_EQ(list_->_ParticleButtonList.size(), cases.size());
  ASSERT_EQ(list_->lstOfLyricsSession.size(), cases.size());
  ASSERT_EQ(list_->allAvailableTemplates.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.id);
    auto& b = Button(k);
    EXPECT_EQ(b.gameObject().name, std::to_string(c.id));
    EXPECT_EQ(&b.transform().parent()->gameObject(), strip_);
    EXPECT_EQ(b.transform().localScale.x, 1);
    EXPECT_EQ(b.uniqueId, c.id);
    EXPECT_EQ(b.ParticleName->text, "Template " + std::to_string(c.id));
    EXPECT_EQ(b.Thumbnail->sprite, list_->_particlePrefab[k]->_Thumbnail);
    EXPECT_EQ(b.SelectParticleButton->gameObject().activeSelf(), c.selectShown);
    EXPECT_EQ(b.UnlockButton->gameObject().activeSelf(), c.unlockShown);
    // GenerateTemplateList writes the lock result back to the descriptor: the stored 1 turns
    // template 3 to unlocked although its default is false.
    EXPECT_EQ(list_->_particlePrefab[k]->_IsUnlocked, c.unlockedAfter);
    EXPECT_EQ(list_->allAvailableTemplates[k].Get(), &b);
    EXPECT_EQ(list_->lstOfLyricsSession[k].id, c.id);
  }
}

TEST_F(TemplateListTest, UnlockAllShowsEveryTemplateWithoutMarkingItUnlocked) {
  // The switch is set before generating, as the button states are settled there; template 5 would
  // otherwise come out locked, as in the test above.
  keep_->isUnlockAllLyricTemplate = true;
  list_->_particlePrefab.push_back(Descriptor(5, false));
  list_->GenerateTemplateList();
  EXPECT_TRUE(Button(0).SelectParticleButton->gameObject().activeSelf());
  EXPECT_FALSE(Button(0).UnlockButton->gameObject().activeSelf());
  EXPECT_FALSE(list_->_particlePrefab[0]->_IsUnlocked);
}

TEST_F(TemplateListTest, TheSelectClickAndALoadByIdPutTheTemplateOnShow) {
  list_->_particlePrefab = {Descriptor(1, true), Descriptor(2, true)};
  list_->GenerateTemplateList();

  // Index 1 is template 2. The click has to set four things together: the placed object, the id to
  // unlock, the chosen descriptor and the button that made the choice.
  ASSERT_TRUE(Button(1).SelectParticleButton->Press());
  ASSERT_NE(setting_->selectedTemplate.Get(), nullptr);
  EXPECT_EQ(setting_->selectedTemplate->name, "Template2");
  EXPECT_EQ(selection_->lyricTemplateToUnlock, 2);
  EXPECT_EQ(selection_->lyricTemplatePrefab.shared(), list_->_particlePrefab[1].shared());
  EXPECT_EQ(setting_->selectedTemplateButton.Get(), &Button(1).gameObject());

  list_->LoadLyricsSessionById(1);
  EXPECT_EQ(setting_->selectedTemplate->name, "Template1");
  EXPECT_EQ(setting_->selectedTemplateButton.Get(), &Button(0).gameObject());

  engine::GameObject* shown = setting_->selectedTemplate.Get();
  list_->LoadLyricsSessionById(99);
  EXPECT_EQ(setting_->selectedTemplate.Get(), shown) << "an id that is not built in does nothing";
  EXPECT_EQ(selection_->lyricTemplateToUnlock, 1);
}

// The dialog's panel, texts and switch are built here, then template 1 is put on show so that the
// unlock preview of template 5 can be told apart from it.
TEST_F(TemplateListTest, TheUnlockClickOffersTheTemplateInItsOwnPreview) {
  auto& e = run_->engine();
  auto* panel = e.CreateObject("UnlockParticlePanel", nullptr, true);
  auto* popUp = panel->AddComponent<PopUpDetails>();
  popUp->popUpPanel = e.CreateObject("Sheet", &panel->transform(), true);
  popUp->backGround = e.CreateObject("Backdrop", &panel->transform(), true)->AddComponent<engine::UiImage>();
  setting_->UnlockParticlePanel = panel;
  setting_->particleSystem = preview_;
  setting_->txtTitlePnlUnlock = e.CreateObject("Title", nullptr, true)->AddComponent<engine::Text>();
  setting_->panelDetails = e.CreateObject("Details", nullptr, true)->AddComponent<engine::Text>();
  auto* unlock = e.CreateObject("Unlock")->AddComponent<UnlockLyricsTemplates>();
  list_->_particlePrefab = {Descriptor(1, true), Descriptor(5, false)};
  list_->GenerateTemplateList();
  list_->LoadLyricsSessionById(1);
  engine::GameObject* onShow = setting_->selectedTemplate.Get();

  struct Case {
    const char* what;
    bool rewarded;
    int uid;
    const char* title;
    const char* details;
  };
  // The order matters: the third case expects the words that the second one wrote, and the first
  // starts from a details text that is still empty.
  const std::vector<Case> cases = {
      {"free unlocking: the title only", false, 5, "Template 5", ""},
      {"rewarded: title and offer", true, 5, "Template 5", "Unlock Template 5 Premium Template by Watching Video."},
      {"a catalogue template keeps the earlier text", true, 77, "Template 5",
       "Unlock Template 5 Premium Template by Watching Video."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // isLocked on the switch component selects rewarded unlocking; it does not lock a template.
    unlock->isLocked = c.rewarded;
    // A built-in template goes through its real button, index 1 for id 5. Id 77 has no button in
    // this strip, so its handler is called directly, borrowing the tree of template 1 as the
    // object to preview.
    if (c.uid == 5) {
      ASSERT_TRUE(Button(1).UnlockButton->Press());
    } else {
      list_->SetUnlockButtonListner(c.uid, *list_->_particlePrefab[0]->Prefab->root, "Web template");
    }
    EXPECT_EQ(selection_->lyricTemplateToUnlock, c.uid);
    EXPECT_TRUE(popUp->isActive);
    // The two previews swap: the unlock preview comes on and the ordinary one, assigned to
    // particleSystem above, goes off.
    EXPECT_TRUE(unlockPreview_->activeSelf());
    EXPECT_FALSE(preview_->activeSelf());
    EXPECT_EQ(setting_->selectedTemplate.Get(), onShow) << "the template on show stays";
    ASSERT_NE(setting_->selectedTemplatePreviewOnly.Get(), nullptr);
    EXPECT_EQ(&setting_->selectedTemplatePreviewOnly->transform().parent()->gameObject(), unlockPreview_);
    if (c.uid == 5) EXPECT_EQ(setting_->txtTitlePnlUnlock->text, c.title);
    EXPECT_EQ(setting_->panelDetails->text, c.details);
  }
  EXPECT_EQ(setting_->txtTitlePnlUnlock->text, "Template 5") << "the catalogue template's name is not written";
}

TEST_F(TemplateListTest, NoDescriptorsMakeNoButtons) {
  list_->GenerateTemplateList();
  EXPECT_EQ(strip_->transform().childCount(), 0);
  EXPECT_TRUE(list_->lstOfLyricsSession.empty());
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

TEST_F(TemplateListTest, TheEditorReachesTheStripThroughItsLink) {
  for (int id : {4, 9, 2}) list_->_particlePrefab.push_back(Descriptor(id, true));
  list_->GenerateTemplateList();
  ASSERT_EQ(TemplateStrip::Current(), list_);
  // The ids come back in descriptor order, 4, 9, 2, not sorted by value.
  EXPECT_EQ(TemplateStrip::Current()->AvailableTemplateIds(), (std::vector<int32_t>{4, 9, 2}));
  EXPECT_EQ(TemplateStrip::Current()->LyricButtonParent(), strip_);
  // Destroying the list must clear the link in the same call; list_ dangles afterwards and may not
  // be used.
  run_->engine().DestroyImmediate(&list_->gameObject());
  EXPECT_EQ(TemplateStrip::Current(), nullptr);
}

}  // namespace
}  // namespace quib
