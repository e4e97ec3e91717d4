/*
 * Takes a theme as JSON, from the host or from a standalone sample, and sets up the editor with
 * its sound, photos, template and visual theme. Host messages arrive through the method table and
 * pass through Intake, which hands sound and photos to their own singletons and then asks
 * LoadTemplateAndTheme for the rest. FindTemplate prefers a catalogue entry and otherwise falls
 * back to ShowBuiltIn, which also records the template to unlock. Awake has to run first, since it
 * generates the template list, and the other singletons must exist before a message is handled.
 * Failures inside the look-ups are thrown as exceptions, then caught and logged by the loading
 * methods.
 */
#include "catalogue/CategoryManagement.h"

#include "catalogue/LoadJsonData.h"
#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "editor/ImageLoader.h"
#include "editor/LoadTemplate.h"
#include "editor/SettingController.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<CategoryManagement> CategoryManagement::instance;

namespace {

// The standalone sample, inside the asset root.
constexpr const char* kSampleSong = "dev/sample-song.m4a";
constexpr const char* kSamplePhoto = "dev/sample-photo.jpg";
constexpr const char* kSampleLyrics = "dev/sample-lyrics.lrc";

// Adds the slash itself, so the path must not begin with one.
std::string InRoot(const char* path) { return engine::AssetDb::Root() + "/" + path; }

// Joins the message and its origin on two lines, or gives the message alone when no origin is
// known.
std::string WithWhere(const std::exception& e) {
  const auto failure = engine::Describe(e);
  return failure.where.empty() ? failure.message : failure.message + "\n" + failure.where;
}

}  // namespace

void CategoryContainer::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "content", content);
  engine::Field(v, "animator", animator);
  engine::Field(v, "backButton", backButton);
}

// Pairs each member with the name the visitor knows it by, so data stored under these names
// depends on the strings, not on the C++ identifiers. sampleWhenStandalone is not listed, so it is
// not set this way.
void CategoryManagement::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "isCategoryGenerated", isCategoryGenerated);
  Field(v, "particle", particle);
  Field(v, "particleButton", particleButton);
  Field(v, "_lyricTemplateList", _lyricTemplateList);
  Field(v, "templatePrefab", templatePrefab);
  Field(v, "templateContent", templateContent);
  Field(v, "categoryContainerScene", categoryContainerScene);
  Field(v, "templateIdToLoad", templateIdToLoad);
  Field(v, "recentSelectedTheme", recentSelectedTheme);
}

// The host calls by these strings, so they must stay as they are even if the C++ methods are
// renamed. The lambdas hold this, so the table must not be used after the component is gone.
void CategoryManagement::Methods(engine::MethodTable& t) {
  t.Host("OnLoadUserData", [this](const std::string& s) { OnLoadUserData(s); });
  t.Host("OnLoadUserDataWithMultiple", [this](const std::string& s) { OnLoadUserDataWithMultiple(s); });
  t.Host("LoadPhoto", [this](const std::string& s) { LoadPhoto(s); });
}

void CategoryManagement::Awake() {
  instance = this;
  TemplateSelection::Register(this);
  // Dereferenced without a test: categoryContainerScene must carry both a CategoryContainer and,
  // for the call further down, an Animator.
  auto& container = *categoryContainerScene->GetComponent<CategoryContainer>();
  // Set before the list is generated, so that the parent is already known when generation runs.
  _lyricTemplateList->lyricButtonParent = container.content;
  _lyricTemplateList->GenerateTemplateList();
  // The controller is looked up at the click, not here, so it need not exist yet when Awake runs.
  container.backButton->onClick.AddListener([] { SettingController::instance->OnHideLyricsTemplate(); });
  categoryContainerScene->GetComponent<engine::Animator>()->Play("GeneralIN");
  // Set last, once the list exists; FindTemplate reads it to decide whether an unknown id may show
  // the first template.
  isCategoryGenerated = true;
}

// Under a host this sets the context and then waits for messages. Standalone, it writes a sample
// theme to JSON and feeds it in through OnLoadUserData, so the sample takes the same path as a
// real message.
void CategoryManagement::Start() {
  if (engine::Application::IsHosted()) {
    PackageManager::SetContex();
    return;
  }
  // Standalone the editor shows a sample, as if the host had sent it.
  if (!sampleWhenStandalone) return;
  Theme sample;
  sample.TemplateId = templateIdToLoad;
  sample.ThemeId = "1";
  sample.sound = InRoot(kSampleSong);
  sample.image = InRoot(kSamplePhoto);
  sample.lyricsContent = InRoot(kSampleLyrics);
  OnLoadUserData(sample.ToJson());
}

void CategoryManagement::OnLoadUserData(const std::string& _userData) { Intake(_userData, false); }

void CategoryManagement::OnLoadUserDataWithMultiple(const std::string& _userData) { Intake(_userData, true); }

// Shared by both host messages. The panel is opened before the JSON is parsed, so a malformed
// message still leaves the template panel showing. An exception skips the steps after it: if the
// sound fails, neither the photo nor the template is loaded.
void CategoryManagement::Intake(const std::string& json, bool multiple) {
  try {
    PrintLog((multiple ? "Multi Json is : " : " Json is : ") + json);
    HideEditScreenOpenPanel();
    auto& photos = *ImageLoader::instance;
    photos.isFromAndroid = false;
    // Replaced only when parsing succeeds; after a parse error the previous theme is still held
    // here.
    recentSelectedTheme = engine::FromJson<Theme>(json);
    photos.isFromAndroid = false;
    LoadSound(recentSelectedTheme.sound, recentSelectedTheme.lyricsContent);
    // A missing image becomes an empty path, which is still passed on.
    const std::string image = recentSelectedTheme.image.value_or("");
    photos.GetSelectedImgPath(image);
    // With several photos the same string goes to both calls, first as a single path and then as
    // the list.
    if (multiple) photos.GetSelectedMultipleImagePath(image);
    // The several photos went into a transition a moment ago: it stays.
    LoadTemplateAndTheme(recentSelectedTheme.TemplateId, recentSelectedTheme.ThemeIdNumber(), multiple);
  } catch (const std::exception& e) {
    // Written whatever the logging switch says: the host's message was lost.
    engine::Log::Write(std::string(multiple ? "Found an error on  OnLoadUserDataWithMultiple() "
                                            : "Found an error on  OnLoadUserData() ") +
                       engine::Describe(e).message);
  }
}

// Has no catch of its own, unlike Intake, so an exception here reaches the caller.
void CategoryManagement::LoadPhoto(const std::string& path) { ImageLoader::instance->GetSelectedImgPath(path); }

// A null music path becomes an empty string, while the lyrics stay nullable, so the receiver can
// tell missing lyrics from empty ones.
void CategoryManagement::LoadSound(const engine::NullableString& musicPath, const engine::NullableString& LyricContent) {
  AudioHelperMain::instance->GetSelectedMusicPath(musicPath.value_or(""), LyricContent);
}

void CategoryManagement::HideEditScreenOpenPanel() {
  LoadTemplate::instance->lastLoadedAssetBundle = "";  // the next bundle load opens its archive again
  auto& editor = *SettingController::instance;
  editor.RemoveAllEventSubscription();
  editor.CancelAd();
  editor.OnShowLyricsTemplate(nullptr);
}

// Loads by id and always drops the current transition. The boolean has no effect.
void CategoryManagement::FindAndLoadTemplate(int32_t id, bool shouldNotLoadRandomTranscation, int32_t themeIdNumber) {
  (void)shouldNotLoadRandomTranscation;
  LoadTemplateAndTheme(id, themeIdNumber, false);
}

// The template comes first: if FindTemplate throws, the transition and the theme are left alone.
// Errors are logged here and do not reach Intake's own catch.
void CategoryManagement::LoadTemplateAndTheme(int32_t id, int32_t themeIdNumber, bool keepTransition) {
  try {
    FindTemplate(id);
    auto& editor = *SettingController::instance;
    if (!keepTransition)
      if (auto* shown = editor.selectedTranscation.Get()) {
        engine::Engine::Get().Destroy(shown);
        editor.selectedTranscation = nullptr;  // gone for the rest of this frame too
      }
    // -1 means no theme change. The test follows the transition's removal, so the transition goes
    // even then.
    if (themeIdNumber == -1) return;
    auto& themes = *ThemeManager::instance;
    const auto position = static_cast<size_t>(themeIdNumber);
    // The position indexes both lists, so it is checked against both: with five entries, 5 already
    // throws. A negative number turns huge in the cast, but the signed test catches it first.
    if (themeIdNumber < 0 || position >= themes.lstOFThemePrefab.size() || position >= themes.totalTheme.size())
      throw engine::IndexOutOfRangeError("theme " + std::to_string(themeIdNumber) + " of " +
                                         std::to_string(themes.lstOFThemePrefab.size()));
    themes.LoadPrefabTheme(themes.lstOFThemePrefab[position].Prefab(), *themes.totalTheme[position]);
  } catch (const std::exception& e) {
    PrintLog("Found an error on FindAndLoadTemplate:- " + WithWhere(e));
  }
}

// Shows the template and replays sound, transitions and lyrics from there, leaving the chosen
// transition and theme as they are. Both extra arguments have no effect.
void CategoryManagement::FindAndLoadTemplateForTransaction(int32_t id, bool shouldNotLoadRandomTranscation,
                                                          int32_t themeIdNumber) {
  (void)shouldNotLoadRandomTranscation;
  (void)themeIdNumber;
  try {
    FindTemplate(id);
    AudioHelperMain::instance->audioSourceAndroid->Play();
    TransactionManager::instance->RestartTransactionInPreview();
    TransactionManager::instance->RestartTransactionInPrafab();
    // Read after FindTemplate has run. The cast gives null for an empty reference as well as for
    // another type, and both end in the error below, by which time sound and transitions have
    // already restarted.
    auto* sync = dynamic_cast<LyricalSync*>(TemplateDataD::instance->_myLyricSynchronizer.Get());
    if (!sync) throw engine::NullReferenceError("the template on show names no lyrics synchroniser");
    sync->ResetAnimation();
  } catch (const std::exception& e) {
    // Logs the same words as LoadTemplateAndTheme, so the text alone does not tell which of the
    // two failed.
    PrintLog("Found an error on FindAndLoadTemplate:- " + WithWhere(e));
  }
}

// The catalogue first, then the built-in list.
void CategoryManagement::FindTemplate(int32_t id) {
  auto& catalogue = *LoadJsonData::instance;
  // Applies to built-in templates too: until a catalogue has arrived, no id can be shown.
  if (!catalogue.lyricsJson.hasLyricsTemplates) throw engine::NullReferenceError("no catalogue has been delivered");
  const LyricsTemplate* entry = nullptr;
  for (const auto& t : catalogue.lyricsJson.LyricsTemplates)
    if (t.UniqueIDNo == id) {
      entry = &t;
      break;
    }
  auto button = catalogue.particalPrefabById.find(id);
  // Needs both the entry and its button; an entry without a button falls through to the built-in
  // list.
  if (entry && button != catalogue.particalPrefabById.end()) {
    catalogue.SetTemaplateClickForWebItems(entry->UniqueIDNo, entry->BundlePath, entry->ImgPath, entry->ThemeName,
                                           entry->prefbName, button->second.Get(), entry->NewFlag);
    return;
  }

  auto& list = *_lyricTemplateList;
  bool matched = false;
  // Every descriptor with the id, not only the first.
  for (size_t k = 0; k < list._particlePrefab.size(); ++k) {
    std::shared_ptr<TemplatePrefab> descriptor = list._particlePrefab[k].shared();
    if (!descriptor || descriptor->UniqueID != id) continue;
    matched = true;
    // A missing DoNotDestroyee counts as not unlocking everything.
    const bool all = DoNotDestroyee::instance && DoNotDestroyee::instance->isUnlockAllLyricTemplate;
    // An unlocked template is shown without switching the preview objects, and a free one with the
    // switch. For a locked id 7 at position 4, template 0 is shown while 7 is recorded as the one
    // to unlock.
    if (PlayerPrefsHelper::instance->CheckTemplateIsUnlock(id)) ShowBuiltIn(k, id, descriptor, false);
    else if (all || descriptor->_UnlockDefault) ShowBuiltIn(k, id, descriptor, true);
    else ShowBuiltIn(0, id, descriptor, false);  // locked: waits in the selection for its unlock
    // Cleared by the first match, and nothing here sets it again, so later unknown ids show
    // nothing.
    isCategoryGenerated = false;
  }
  // Until some look-up has matched, an unknown id shows the first template.
  if (!matched && isCategoryGenerated) ShowBuiltIn(0, 0, nullptr, true);
}

// Shows built-in template `position`, then records `wanted` (the one shown
// when null) as the template to unlock.
void CategoryManagement::ShowBuiltIn(size_t position, int32_t unlockId, const std::shared_ptr<TemplatePrefab>& wanted,
                                     bool normalPreview) {
  auto& list = *_lyricTemplateList;
  auto& editor = *SettingController::instance;
  // at() throws for a position outside the list, so an empty list ends in an exception too.
  std::shared_ptr<TemplatePrefab> shown = list._particlePrefab.at(position).shared();
  if (!shown || !shown->Prefab || !shown->Prefab->root)
    throw engine::NullReferenceError("built-in template " + std::to_string(position) + " has no object");
  // When false, both objects keep the state they have. The checks above come first, so a template
  // without an object changes nothing on screen.
  if (normalPreview) {
    editor.previewSystem->SetActive(false);
    editor.particleSystem->SetActive(true);
  }
  particle = shown->Prefab->root.get();
  // The button list must run parallel to the template list, as one position serves both.
  particleButton = list._ParticleButtonList.at(position);
  LoadTemplate::instance->LoadLyricsTemplate(*shown->Prefab->root, particleButton.Get(), shown->UniqueID, shown);
  auto& selection = *ExportController::instance;
  // unlockId counts only when wanted is given; otherwise the id of the shown template is recorded,
  // so the id and the record below always belong together.
  selection.lyricTemplateToUnlock = wanted ? unlockId : shown->UniqueID;
  selection.lyricTemplatePrefab = engine::AssetPtr<engine::RecordAsset>(wanted ? wanted : shown);
}

}  // namespace quib
