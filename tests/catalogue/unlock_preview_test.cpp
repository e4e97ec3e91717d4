// A locked catalogue template's unlock press: the unlock dialog opens with
// the template in the unlock preview, and the template on show and the
// choice stay as they were; an archive that does not open asks for nothing.

#include <fstream>

#include "CatalogueSceneTest.h"
#include "catalogue/TemplateList.h"
#include "editor/PopUpDetails.h"
#include "editor/UnlockLyricsTemplates.h"
#include "tests/support/ZipFiles.h"

namespace quib {
namespace {

using quibtest::Entry;
namespace fs = std::filesystem;

// Adds an unlock dialog, the unlocking switch and a built-in list to the catalogue scene, then
// takes a locked entry from delivery to the open dialog: Bundle writes an archive, Locked delivers
// an entry that names it, and Press clicks and waits for the loading to end.
class UnlockPreviewTest : public quibtest::CatalogueSceneTest {
 protected:
  void SetUp() override {
    CatalogueSceneTest::SetUp();
    auto& e = *engine_;
    auto* panel = e.CreateObject("UnlockParticlePanel", nullptr, true);
    popUp_ = panel->AddComponent<PopUpDetails>();
    popUp_->popUpPanel = e.CreateObject("Box", &panel->transform(), true);
    popUp_->backGround = e.CreateObject("Backdrop", &panel->transform(), true)->AddComponent<engine::UiImage>();
    popUp_->backGround->gameObject().SetActive(false);
    setting_->UnlockParticlePanel = panel;
    setting_->txtTitlePnlUnlock = e.CreateObject("Title", &panel->transform(), true)->AddComponent<engine::Text>();
    setting_->panelDetails = e.CreateObject("Details", &panel->transform(), true)->AddComponent<engine::Text>();
    setting_->txtTitlePnlUnlock->text = "earlier title";
    setting_->panelDetails->text = "earlier text";
    // The ordinary preview is what the press must hide. The unlock preview is switched off below,
    // so the first press has to be what turns it on.
    setting_->particleSystem = preview_;
    switch_ = e.CreateObject("UnlockLyricsTemplates")->AddComponent<UnlockLyricsTemplates>();
    e.CreateObject("TemplateList")->AddComponent<TemplateList>();
    unlockPreview_->SetActive(false);
  }
  // A minimal archive: the manifest maps the object name Template to t.prefab.json, and that entry
  // describes a single object with no children.
  std::string Bundle(const std::string& name) {
    const std::string path = (dir_ / "bundles" / name).string();
    auto zip = quib::test::MakeZip(
        {{"manifest.json", R"({"format": 1, "name": ")" + name + R"(", "objects": {"Template": "t.prefab.json"}})"},
         {"t.prefab.json", R"({"name": "Template", "components": [{"type": "RectTransform"}]})"}});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    return path;
  }
  // The path is put into the JSON text as it is, so it may not contain quotes or backslashes. With
  // isLocked set and no stored unlock mark the button comes up showing unlock and not select.
  TemplateButtonDetails* Locked(int id, const std::string& bundlePath) {
    catalogue_->LoadJson("{\"LyricsTemplates\": [" +
                         Entry(id, "\"isLocked\":true,\"BundlePath\":\"" + bundlePath + "\"") + "]}");
    return Button(id);
  }
  void Press(TemplateButtonDetails* d) {
    d->UnlockButton->onClick.Invoke();
    // The cover going down marks the end of the press's work; at most 10 frames are allowed, and
    // an archive that fails has to take it down too.
    for (int i = 0; i < 10 && cover_->activeSelf(); ++i) engine_->Frame();
    EXPECT_FALSE(cover_->activeSelf());
  }

  PopUpDetails* popUp_ = nullptr;
  UnlockLyricsTemplates* switch_ = nullptr;
};

TEST_F(UnlockPreviewTest, TheUnlockPressOpensTheDialogWithThePreviewAndKeepsTheChoice) {
  for (bool isLocked : {false, true}) {
    SCOPED_TRACE(isLocked ? "switch on" : "switch off");
    switch_->isLocked = isLocked;
    // A different id for each pass, because an id already delivered gets no new button.
    const int id = isLocked ? 12 : 11;
    auto* d = Locked(id, Bundle("locked" + std::to_string(id) + ".bundle"));
    ASSERT_TRUE(Shown(d->UnlockButton.Get()));
    ASSERT_FALSE(Shown(d->SelectParticleButton.Get()));
    auto* before = selection_->tempalateBundle.get();
    // In the second pass this is T11, written by the first one, so the dialog must go on showing
    // T11 and not T12.
    const std::string title = setting_->txtTitlePnlUnlock->text;
    Press(d);
    EXPECT_TRUE(popUp_->isActive);
    EXPECT_TRUE(unlockPreview_->activeSelf());
    EXPECT_FALSE(preview_->activeSelf());
    ASSERT_TRUE(setting_->selectedTemplatePreviewOnly);
    EXPECT_EQ(setting_->selectedTemplatePreviewOnly->parent(), unlockPreview_);
    EXPECT_EQ(selection_->lyricTemplateToUnlock, id);
    EXPECT_EQ(selection_->tempalateBundle.get(), before);  // the export's archive is not the preview's
    EXPECT_FALSE(setting_->selectedTemplate);
    // A catalogue template has no descriptor: with the switch on, the dialog keeps its words.
    EXPECT_EQ(setting_->txtTitlePnlUnlock->text, isLocked ? title : "T11");
    EXPECT_EQ(setting_->panelDetails->text, "earlier text");
  }
}

TEST_F(UnlockPreviewTest, AnArchiveThatDoesNotOpenAsksForNothing) {
  const std::string broken = (dir_ / "bundles" / "broken.bundle").string();
  std::ofstream(broken) << "not a bundle";
  auto* d = Locked(13, broken);
  // The id to unlock and the dialog may change only once the archive has opened, so both must
  // still be in their starting state here.
  Press(d);
  EXPECT_TRUE(log_.Contains("Bundle file loaded from storage but cannot generate."));
  EXPECT_TRUE(log_.Contains("Asset Bundle is null.!"));
  EXPECT_FALSE(popUp_->isActive);
  EXPECT_FALSE(setting_->selectedTemplatePreviewOnly);
  EXPECT_EQ(selection_->lyricTemplateToUnlock, 0);
}

}  // namespace
}  // namespace quib
