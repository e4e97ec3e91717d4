// The intake of the user's choices on a small editor made in code: the
// built-in templates 1 (free), 2 (locked) and 5 (free), the catalogue's
// template 7, three themes and three transitions, the photo loader and the
// song. Each case sends the host's JSON and looks at what is on show, what
// the selection records and what the log says.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CategoryManagement.h"
#include "catalogue/LoadJsonData.h"
#include "catalogue/TemplateList.h"
#include "catalogue/records/TemplatePrefab.h"
#include "composition/ImageSetupManager.h"
#include "editor/CatalogueLinks.h"
#include "editor/LoadTemplate.h"
#include "editor/PopUpDetails.h"
#include "editor/Projector.h"
#include "engine/assets/RenderTexture.h"
#include "engine/core/Run.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/CanvasGroup.h"
#include "ItemStripTest.h"
#include "tests/scenes/TemplateButton.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/ZipFiles.h"

namespace quib {
namespace {

using quibtest::Child;

// Builds the whole editor scene by hand on top of the item strip fixture, so that a case needs
// just one call into the intake and some frames. The members below are plain pointers to engine
// objects, except buttonTemplate_, which this class owns.
class IntakeTest : public quibtest::ItemStripTest {
 protected:
  void SetUp() override {
    ItemStripTest::SetUp();
    // Has to come before the intake gets its first frame at the end of SetUp. On Standalone the
    // intake feeds itself the sample data, as the last case shows, and that would start loads
    // before a case has sent anything.
    engine::Run::Current().app.platform = engine::RuntimePlatform::Android;  // no standalone sample
    Themes();
    Transitions();
    AudioHelperMain::instance->audioClip = songClip_;
    EditorPanels();

    auto* preview = &Container("Preview");
    editor_->particleSystem = preview;
    editor_->previewSystem = &Container("UnlockPreview");
    canvas_->AddComponent<Projector>()->rednTexture = std::make_shared<engine::RenderTexture>(72, 128);
    auto* loader = canvas_->AddComponent<LoadTemplate>();
    loader->particleSystem = preview;

    // The list is handed a bare pointer from get(), and DeliverCatalogue copies the same object
    // later, so the fixture keeps it alive for the whole case.
    buttonTemplate_ = test::TemplateButtonTemplate();
    list_ = engine_->CreateObject("TemplateList")->AddComponent<TemplateList>();
    list_->_lyricTemplateButton = buttonTemplate_.get();
    // The order counts: the first entry, id 1, is what an unknown or locked id falls back to. Id 2
    // is the locked one.
    list_->_particlePrefab = {Descriptor(1, true), Descriptor(2, false), Descriptor(5, true)};

    catalogue_ = engine_->CreateObject("LoadJsonData")->AddComponent<LoadJsonData>();

    // The strip panel with its buttons' parent, back button and entry animation.
    auto* panel = Child(canvas_, "CategoryContainer");
    auto* container = panel->AddComponent<CategoryContainer>();
    container->content = Child(panel, "Content");
    container->backButton = Child(panel, "Back")->AddComponent<engine::Button>();
    auto entry = std::make_shared<engine::AnimatorController>();
    entry->states.push_back({});
    entry->states.back().name = "GeneralIN";
    panelAnimator_ = panel->AddComponent<engine::Animator>();
    panelAnimator_->controller = entry;

    auto* intakeObject = engine_->CreateObject("CategoryManagement");
    // The object stays inactive until its list and panel are set. Activation and one frame then
    // run its start-up, so the strip is already built when a case begins.
    intakeObject->SetActive(false);
    intake_ = intakeObject->AddComponent<CategoryManagement>();
    intake_->_lyricTemplateList = list_;
    intake_->categoryContainerScene = panel;
    intakeObject->SetActive(true);
    engine_->Frame();
  }

  // What the editor controller touches when the intake closes the open panel.
  void EditorPanels() {
    editor_->themes = &Container("ThemeList");
    editor_->transactions = &Container("TransitionList");
    editor_->returnAssetLoading = &Container("Returning");
    auto* adLoading = &Container("AdLoading");
    auto* popUp = adLoading->AddComponent<PopUpDetails>();
    popUp->popUpPanel = Child(adLoading, "Panel");
    popUp->backGround = Child(adLoading, "Backdrop")->AddComponent<engine::UiImage>();
    editor_->adLoadingPanel = adLoading;
    // The loop runs over the addresses of the three fields so that it can assign the fields
    // themselves. Each gets a container of its own, scaled to zero so that it starts out of sight.
    for (auto* panel : {&editor_->themePanel, &editor_->transactionPanel, &editor_->framePanel}) {
      *panel = &Container("Panel");
      (*panel)->transform().localScale = {0, 0, 0};
    }
    auto* scroller = &Container("Scroller");
    editor_->lyricsTemaplteScroller = scroller->AddComponent<engine::CanvasGroup>();
    editor_->lyricsTemaplteScroller->alpha = 0;
    auto* previewPanel = &Container("PreviewPanel");
    auto states = std::make_shared<engine::AnimatorController>();
    // The two states carry nothing but their names, which is enough for an animator to find and
    // enter them.
    for (const char* name : {"PreviewIn", "PreviewOut"}) {
      states->states.push_back({});
      states->states.back().name = name;
    }
    previewPanel->AddComponent<engine::Animator>()->controller = states;
    editor_->previewPanel = previewPanel;
    editor_->selectUnSelectBottomSprite = {quibtest::NewSprite(), quibtest::NewSprite()};
    for (int i = 0; i < 4; ++i) {
      auto* button = &Container("Bottom" + std::to_string(i));
      button->AddComponent<engine::UiImage>();
      Child(button, "Icon");
      Child(button, "Label");
      Child(button, "Gradient")->AddComponent<engine::UIGradient>();
      Child(button, "Glow")->AddComponent<engine::UiImage>();
      editor_->bottomButtom.push_back(button);
    }
  }

  // Names the prefab's root after the id, since Shown() reads the id back from that name:
  // Descriptor(5, true) makes "Template5", which Shown() turns into 5. A change to the naming must
  // be made in both places.
  std::shared_ptr<TemplatePrefab> Descriptor(int id, bool unlockDefault) {
    auto tree = std::make_shared<engine::PrefabAsset>();
    tree->root = engine::BuildObjectTree(engine::Json::parse(R"({"name": "Template)" + std::to_string(id) +
                                                             R"(", "components": [{"type": "RectTransform"}]})"),
                                         "test", nullptr);
    auto d = std::make_shared<TemplatePrefab>();
    d->UniqueID = id;
    d->Prefab = tree;
    d->_Thumbnail = quibtest::NewSprite();
    d->_Name = "Template " + std::to_string(id);
    d->_UnlockDefault = unlockDefault;
    return d;
  }

  // The catalogue as delivered, with entry 7 (a bundle holding "Template"
  // with the child "Seven") and its button.
  void DeliverCatalogue() {
    LyricsTemplate entry;
    entry.UniqueIDNo = 7;
    // A real zip file is written here, so the bundle loader runs for real. The prefab name below
    // must equal the key under "objects" in the manifest, and the child "Seven" is the mark that
    // CatalogueTemplateShown() looks for. The root's name has no number, so Shown() cannot be used
    // while this template is on show.
    entry.BundlePath = (dir_ / "seven.bundle").string();
    entry.ThemeName = "Seven";
    entry.prefbName = "Template";
    auto zip = quib::test::MakeZip(
        {{"manifest.json", R"({"format": 1, "name": "seven", "objects": {"Template": "t.prefab.json"}})"},
         {"t.prefab.json", R"({"name": "Template", "components": [{"type": "RectTransform"}],
                               "children": [{"name": "Seven", "components": [{"type": "RectTransform"}]}]})"}});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything can try to load the bundle.
    std::ofstream(entry.BundlePath, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    catalogue_->lyricsJson.LyricsTemplates = {entry};
    // The flag is separate from the list. The case for bad user data turns it off alone to act out
    // the time before the catalogue has arrived, with the entry still in place.
    catalogue_->lyricsJson.hasLyricsTemplates = true;
    // The button is filed under 7, the same id as the entry, because the intake selects a
    // catalogue template as if this button had been pressed.
    catalogue_->particalPrefabById[7] = engine_->Instantiate(*buttonTemplate_, &canvas_->transform());
  }
  // False with nothing on show and for the built-in templates, whose roots have no children, so
  // the child's name is read only where there is a child.
  bool CatalogueTemplateShown() const {
    auto* shown = editor_->selectedTemplate.Get();
    return shown && !shown->children().empty() && shown->children()[0]->name == "Seven";
  }

  // Writes a 4 x 4 picture of one colour, hence the 16 pixels, and returns its path. Since PNG
  // loses nothing, any single pixel read back later tells which photo was loaded.
  std::string Photo(const std::string& name, uint32_t argb) {
    quib::test::Pattern p{4, 4, std::vector<uint32_t>(16, argb)};
    auto path = (dir_ / name).string();
    quib::test::WriteBytes(path, quib::test::EncodePhoto(p, quib::test::PhotoFormat::Png));
    return path;
  }
  // Serialises a Theme the way the host sends it. The theme id is text, so a case can send letters
  // in it. The image may be empty, one path, or several paths joined by "?".
  std::string UserData(int templateId, const std::string& themeId, const std::string& image) {
    Theme t;
    t.TemplateId = templateId;
    t.sound = (dir_ / "song.wav").string();
    t.image = image;
    t.ThemeId = themeId;
    t.lyricsContent = "[00:01.00]one\n[00:02.00]two\n";
    return t.ToJson();
  }
  // The built-in template on show, by its id; 0 for none.
  int Shown() const {
    auto* shown = editor_->selectedTemplate.Get();
    if (!shown) return 0;
    // Drops the eight letters of "Template" and reads the rest, so "Template2" gives 2. With no
    // digits after the prefix std::stoi throws, which fails the case.
    return std::stoi(shown->name.substr(std::string("Template").size()));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  std::unique_ptr<engine::GameObject> buttonTemplate_;
  TemplateList* list_ = nullptr;
  LoadJsonData* catalogue_ = nullptr;
  CategoryManagement* intake_ = nullptr;
  engine::Animator* panelAnimator_ = nullptr;
};

// Makes no call of its own: all that is checked here was done by the activation and the single
// frame in SetUp. There is one button for each of the three descriptors, placed under the panel's
// content object.
TEST_F(IntakeTest, TheStripIsBuiltWhenTheEditorStarts) {
  EXPECT_EQ(CategoryManagement::instance.Get(), intake_);
  EXPECT_TRUE(intake_->isCategoryGenerated);
  EXPECT_EQ(list_->_ParticleButtonList.size(), 3u);
  EXPECT_EQ(list_->lyricButtonParent.Get(), intake_->categoryContainerScene->GetComponent<CategoryContainer>()->content.Get());
  EXPECT_EQ(panelAnimator_->currentState(), "GeneralIN");
  EXPECT_EQ(TemplateSelection::Current(), intake_);
}

TEST_F(IntakeTest, ACatalogueTemplateIsSelectedAsIfItsButtonWerePressed) {
  DeliverCatalogue();
  struct Case {
    std::string themeId;
    bool themeApplied;
  };
  // Theme id "-1" leaves the theme alone and "0" applies the first in the list. Both passes start
  // from the theme at index 2, so the two outcomes can be told apart.
  for (const auto& c : std::vector<Case>{{"-1", false}, {"0", true}}) {
    SCOPED_TRACE(c.themeId);
    // A transition and a theme other than the first on show before.
    auto& transitions = *TransactionManager::instance;
    transitions.OnClickToTransaction(transitions.lstOfTranscation[0].Object(), *transitions.themeContainers[0]);
    // Held as a Ref because it turns false once the object is destroyed, which is checked below. A
    // plain pointer would just dangle.
    engine::Ref<engine::GameObject> transition = editor_->selectedTranscation;
    auto& themes = *ThemeManager::instance;
    themes.LoadPrefabTheme(themes.lstOFThemePrefab[2].Prefab(), *themes.totalTheme[2]);
    // Put back to false so that the second pass cannot succeed on the value left by the first.
    ExportController::instance->shouldLoadPartileFromBundle = false;
    log_.Clear();
    intake_->OnLoadUserData(UserData(7, c.themeId, Photo("p.png", 0xff102030u)));
    // The selection is emptied within the call itself, before any frame. The object's own end is
    // checked after the frames, by which time the bundle has been loaded too.
    EXPECT_FALSE(editor_->selectedTranscation);
    Frames(5);
    EXPECT_TRUE(CatalogueTemplateShown());
    EXPECT_EQ(ExportController::instance->lyricTemplateToUnlock, 7);
    EXPECT_TRUE(ExportController::instance->shouldLoadPartileFromBundle);
    EXPECT_EQ(ExportController::instance->themeName, "Seven");
    EXPECT_FALSE(transition);
    EXPECT_EQ(ExportController::instance->selectedTheme.Get(),
              &themes.lstOFThemePrefab[c.themeApplied ? 0 : 2].Prefab());
    EXPECT_TRUE(log_.Contains(" Json is : {\"TemplateId\":7"));
    EXPECT_FALSE(log_.Contains("Found an error on  OnLoadUserData()"));
  }
}

TEST_F(IntakeTest, BuiltInLookUps) {
  DeliverCatalogue();
  // Unknown ids show the first template until a look-up has matched once;
  // a locked one shows the first and waits in the selection for its unlock.
  struct Step {
    int id;
    int shown;
    int toUnlock;
  };
  // Each step depends on the ones before it. The first 99 comes before any match and shows 1; the
  // second comes after 5 has matched and leaves 5 in place. Id 2 splits the two columns: 1 is
  // shown while 2 is recorded.
  const std::vector<Step> steps = {{99, 1, 1}, {5, 5, 5}, {99, 5, 5}, {2, 1, 2}, {1, 1, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.id);
    // No theme and no photo, so that nothing but the template look-up can change what is compared.
    intake_->OnLoadUserData(UserData(s.id, "-1", ""));
    Frames(1);
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(ExportController::instance->lyricTemplateToUnlock, s.toUnlock);
    // The selection holds a base type, so the cast gives null for any other kind of entry. The
    // assertion stops the case before the id is read through it.
    auto* descriptor = dynamic_cast<TemplatePrefab*>(ExportController::instance->lyricTemplatePrefab.get());
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->UniqueID, s.toUnlock);
  }
  EXPECT_FALSE(intake_->isCategoryGenerated);
}

TEST_F(IntakeTest, BadUserDataIsLoggedAndWhatWasStartedGoesOn) {
  const auto photo = Photo("p.png", 0xff102030u);
  struct Case {
    std::string json;
    bool catalogue;
    std::string says;
    bool photoLoads;
  };
  const std::vector<Case> cases = {
      // Letters in ThemeId stop the intake after the song and photo have started.
      {UserData(5, "two", photo), true, "Found an error on  OnLoadUserData() ThemeId 'two' is not a whole number",
       true},
      // Before the catalogue: no template, no theme; song and photo still load.
      {UserData(5, "0", photo), false, "Found an error on FindAndLoadTemplate:- ", true},
      {"{\"TemplateId\": 5, \"image\": ", true, "Found an error on  OnLoadUserData() ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    catalogue_->lyricsJson.hasLyricsTemplates = c.catalogue;
    // Cleared so that a photo loaded by the case before cannot pass for one loaded by this case.
    ExportController::instance->selectedImageSprite = nullptr;
    const int shownBefore = Shown();
    log_.Clear();
    // The intake's own line is written whatever the logging switch says.
    const bool loud = c.says.starts_with("Found an error on  OnLoadUserData()");
    // The two cases that expect the intake's own line run with logging switched off, to prove that
    // it is written regardless. The template look-up's line is awaited with logging on.
    LoggerHelper::instance->appManager->isLogEnabled = !loud;
    intake_->OnLoadUserData(c.json);
    LoggerHelper::instance->appManager->isLogEnabled = true;
    bool said = false;
    for (const auto& line : log_.Lines()) said |= line.starts_with(c.says);
    EXPECT_TRUE(said);
    // Read before any frame runs, while a load that was just started is still pending. The third
    // case expects none, so the five frames below must also have seen the previous song through.
    EXPECT_EQ(AudioHelperMain::instance->songLoadsPending() > 0, c.photoLoads);
    Frames(5);
    // None of the three inputs may change the template, though two of them name template 5.
    EXPECT_EQ(Shown(), shownBefore);
    EXPECT_EQ(static_cast<bool>(ExportController::instance->selectedImageSprite), c.photoLoads);
  }
}

TEST_F(IntakeTest, SeveralPhotosKeepTheTransitionTheyWentInto) {
  DeliverCatalogue();
  // A slideshow already on show: the single-photo half of the intake removes it.
  auto& transitions = *TransactionManager::instance;
  transitions.OnClickToTransaction(transitions.lstOfTranscation[2].Object(), *transitions.themeContainers[2]);
  engine::Ref<engine::GameObject> earlier = editor_->selectedTranscation;
  // Three paths travel in the single image field, joined by "?", and the count recorded in the
  // selection below must come out as 3.
  const auto photos = Photo("a.png", 0xffff0000u) + "?" + Photo("b.png", 0xff00ff00u) + "?" +
                      Photo("c.png", 0xff0000ffu);
  intake_->OnLoadUserDataWithMultiple(UserData(5, "-1", photos));
  EXPECT_TRUE(log_.Contains("Multi Json is : "));
  // The new transition must exist as soon as the call returns. Its address is kept so that the
  // check after the frames can tell it from a replacement made while the photos were loading.
  ASSERT_TRUE(editor_->selectedTranscation);
  auto* transition = editor_->selectedTranscation.Get();
  Frames(12);
  ASSERT_EQ(editor_->selectedTranscation.Get(), transition);
  EXPECT_FALSE(earlier);
  auto& slideshow = *transition->GetComponent<ImageSetupManager>();
  EXPECT_TRUE(slideshow.isSetupDone);
  // Comparing the sprites by address shows that slot 0 holds the first photo itself and no longer
  // the slot's own picture.
  EXPECT_EQ(slideshow.lstOFImage[0]._Image[0]->sprite, photos_->pathSprites[0]);
  EXPECT_EQ(ExportController::instance->selectedImageCount, 3);
  EXPECT_EQ(Shown(), 5);
  EXPECT_FALSE(editor_->selectedPrefabTheme);
  EXPECT_FALSE(log_.Contains("Found an error"));
}

TEST_F(IntakeTest, TheShuffleKeepsAndRestartsTheTransition) {
  DeliverCatalogue();
  const auto photos = Photo("a.png", 0xffff0000u) + "?" + Photo("b.png", 0xff00ff00u);
  intake_->OnLoadUserDataWithMultiple(UserData(1, "-1", photos));
  Frames(100);
  auto* transition = editor_->selectedTranscation.Get();
  ASSERT_NE(transition, nullptr);
  auto& slideshow = *transition->GetComponent<ImageSetupManager>();
  // Without this the later check for 0 would prove nothing: the slideshow must have moved past its
  // first photo for a restart to be visible.
  ASSERT_GT(slideshow.imgManager.CurrentImage, 0);
  TemplateSelection::Checked().FindAndLoadTemplateForTransaction(5, false, -1);
  Frames(1);
  EXPECT_EQ(Shown(), 5);
  // The same object with its photo index back at 0 means that the slideshow was restarted in place
  // and not built again.
  EXPECT_EQ(editor_->selectedTranscation.Get(), transition);
  EXPECT_EQ(slideshow.imgManager.CurrentImage, 0);
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(IntakeTest, APhotoAloneChangesOnlyThePhoto) {
  DeliverCatalogue();
  // Sent with an empty image, so the sprite found at the end can only have come from the message
  // below.
  intake_->OnLoadUserData(UserData(5, "-1", ""));
  Frames(5);
  const int shown = Shown();
  ASSERT_EQ(shown, 5);
  // Goes through the host's message route, by object name, method name and argument, where the
  // other cases call the intake directly. This also ties the test to the object's name in the
  // scene.
  engine_->SendHostMessage({"CategoryManagement", "LoadPhoto", Photo("new.png", 0xff00ff00u)});
  Frames(5);
  EXPECT_EQ(Shown(), shown);
  ASSERT_TRUE(ExportController::instance->selectedImageSprite);
  EXPECT_EQ(ExportController::instance->selectedImageSprite->Pixels()->At(0, 0), 0xff00ff00u);
}

TEST_F(IntakeTest, StandaloneTheEditorTakesTheSampleAsUserData) {
  // Nothing needs to restore this afterwards, since SetUp sets the platform again for each case.
  // It must precede the activation of the second intake, which borrows the list and panel of the
  // first.
  engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
  auto* second = engine_->CreateObject("Standalone");
  second->SetActive(false);
  auto* standalone = second->AddComponent<CategoryManagement>();
  standalone->_lyricTemplateList = list_;
  standalone->categoryContainerScene = intake_->categoryContainerScene;
  standalone->templateIdToLoad = 5;
  second->SetActive(true);
  // Cleared after the activation, so the line looked for below must have been written during the
  // one frame that follows.
  log_.Clear();
  engine_->Frame();
  const std::string root = engine::AssetDb::Root();
  EXPECT_TRUE(log_.Contains(" Json is : {\"TemplateId\":5,\"sound\":\"" + root + "/dev/sample-song.m4a\",\"image\":\"" +
                            root + "/dev/sample-photo.jpg\",\"ThemeId\":\"1\",\"lyricsContent\":\"" + root +
                            "/dev/sample-lyrics.lrc\"}"));
  EXPECT_EQ(standalone->recentSelectedTheme.TemplateId, 5);
}

}  // namespace
}  // namespace quib
