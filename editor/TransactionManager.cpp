/*
 * Builds a card per transition and keeps the running slideshows in step with the song. Applying a
 * transition copies its prefab tree into the preview, fills the copy with the loaded photos, sets
 * the beat threshold and then times it; a locked click fills and times a copy in the unlock
 * preview. Timing comes from SongTiming, so ImageLoader and AudioHelperMain must be present, with
 * a clip, before a slideshow is timed. Restarts are split in two: one method covers the
 * miniatures, the other the applied and unlock-preview slideshows, and the song's event runs both.
 */
#include "editor/TransactionManager.h"

#include "beat/TemplateDataD.h"
#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "composition/PlaceCopy.h"
#include "editor/ImageLoader.h"
#include "editor/ItemCard.h"
#include "editor/SettingController.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<TransactionManager> TransactionManager::instance;

namespace {
// ClearSteps sets these bool parameters to false; the first name is also the state that the
// restarts play.
const char* const kSteps[] = {"Image0", "Image1", "Image2", "Image3", "Image4"};

ImageSetupManager& SlideshowOf(const engine::GameObject& transition) {
  auto* slideshow = transition.GetComponent<ImageSetupManager>();
  if (!slideshow) throw engine::NullReferenceError("no ImageSetupManager on transition '" + transition.name + "'");
  return *slideshow;
}

void ClearSteps(engine::Animator& animator) {
  for (const char* step : kSteps) animator.SetBool(step, false);
}
}  // namespace

void Transactions::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "id", id);
  engine::Field(v, "TransactionName", TransactionName);
  engine::Field(v, "Prefab", Prefab);
  engine::Field(v, "IsNew", IsNew);
  engine::Field(v, "IsUnlockedDefault", IsUnlockedDefault);
}

engine::GameObject& Transactions::Object() const {
  if (!Prefab || !Prefab->root) throw engine::NullReferenceError("transition " + std::to_string(id) + " has no object");
  return *Prefab->root;
}

void TransactionManager::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "themeContainer", themeContainer);
  engine::Field(v, "themeParent", themeParent);
  engine::Field(v, "theme", theme);
  engine::Field(v, "previewTheme", previewTheme);
  engine::Field(v, "lstOfTranscation", lstOfTranscation);
  engine::Field(v, "prefabEffectDetails", prefabEffectDetails);
  engine::Field(v, "themeContainers", themeContainers);
}

void TransactionManager::Awake() {
  instance = this;
  SubscribeToSongRestarts();
}

// The song component sits in a lower folder; it tells of each song load
// while a slideshow plays, and the slideshows restart against the new song.
void TransactionManager::SubscribeToSongRestarts() {
  auto* song = AudioHelperMain::instance.Get();
  if (!song) return;
  // Removing first keeps the subscription single: Awake and Start both come here, and a second Add
  // would otherwise run the restarts twice per song load. The method pointer serves as the key,
  // while the lambda is what runs.
  song->slideshowRestart.Remove(this, &TransactionManager::RestartTransactionInPreview);
  song->slideshowRestart.Add(this, &TransactionManager::RestartTransactionInPreview, [this] {
    RestartTransactionInPreview();
    RestartTransactionInPrafab();
  });
}

void TransactionManager::Start() {
  // The song component may wake after this one in the scene's order.
  SubscribeToSongRestarts();
  BuildStrip();
}

// The same isUnlockAllTheme switch opens themes and transitions alike; only the per-id lookup
// differs.
bool TransactionManager::IsUnlocked(int id, bool unlockedDefault) {
  auto* all = DoNotDestroyee::instance.Get();
  return (all && all->isUnlockAllTheme) || unlockedDefault ||
         PlayerPrefsHelper::instance->IsTransactionUnlocked(id);
}

void TransactionManager::BuildStrip() {
  lstOfThemeButton.clear();
  for (auto& entry : lstOfTranscation) {
    auto& card = *engine::Engine::Get().Instantiate(*themeContainer, &themeParent->transform());
    card::NameLabel(card).text = entry.TransactionName;
    card.name = entry.TransactionName;  // cards found by their item's name
    card.transform().localPosition = {0, 0, 0};
    if (auto* rect = card.rectTransform()) rect->anchoredPosition = {};
    card.transform().localScale = engine::Vec3::One();

    engine::GameObject& transition = entry.Object();
    auto& miniature = *PlaceCopy(transition, card::MiniatureSlot(card).transform());
    // themeContainers has not grown yet, so its size is the number of cards before this one: the
    // third card passes 2 if the list began empty.
    card::KeepLightsOnLayer(miniature, card::MiniatureLayer(themeContainers.size()));
    prefabEffectDetails.push_back(&miniature);
    themeContainers.push_back(&card);
    lstOfThemeButton.push_back({entry.id, &transition, &card});

    card::ShowLock(card, !IsUnlocked(entry.id, entry.IsUnlockedDefault));
    card::ShowNew(card, entry.IsNew);

    auto& buttons = card::Buttons(card);
    engine::Ref<engine::GameObject> itemRef = &transition, cardRef = &card;
    buttons.UnLockButtonTransaction->onClick.AddListener(
        [this, id = entry.id, name = entry.TransactionName, itemRef] { OnClickToUnlockTransaction(id, name, *itemRef); });
    buttons.TransactionButton->onClick.AddListener([this, itemRef, cardRef] { OnClickToTransaction(*itemRef, *cardRef); });
  }
}

// Five photos over a 30-second clip give {5, 30, 6}, so each photo gets an equal share of the
// song. The count is the divisor and must be above zero.
std::vector<float> TransactionManager::ManageTransaction(int totalImages,
                                                         const engine::AssetPtr<engine::AudioClipAsset>& audio) const {
  if (!audio || !audio->clip) throw engine::NullReferenceError("no song clip to time the slideshow by");
  const float length = static_cast<float>(audio->clip->Length());
  const float count = static_cast<float>(totalImages);
  return {count, length, length / count};
}

// Read afresh on each call, so a changed song or photo list counts from the next restart on.
std::vector<float> TransactionManager::SongTiming() const {
  return ManageTransaction(static_cast<int>(ImageLoader::instance->pathSprites.size()),
                           AudioHelperMain::instance->audioSourceAndroid->clip);
}

void TransactionManager::OnClickToTransaction(engine::GameObject& transaction,
                                              engine::GameObject& selectedTrasncationGo) {
  try {
    auto& editor = *SettingController::instance;
    if (auto* shown = editor.selectedTemplate.Get())
      if (auto* data = shown->GetComponent<TemplateDataD>()) {
        // Reset here while the old preview is torn down; RestartShownLyrics starts the lyrics
        // again once the new slideshow is in place.
        if (auto* sync = dynamic_cast<LyricalSync*>(data->_myLyricSynchronizer.Get())) sync->ResetAnimation();
        else PrintLog(" Found lyrics null in prefab.!");
      }
    auto& engine = engine::Engine::Get();
    // Both the applied theme and the last transition are removed, so the new copy replaces either
    // kind.
    if (auto* applied = editor.selectedPrefabTheme.Get()) engine.Destroy(applied);
    if (auto* last = editor.selectedTranscation.Get()) engine.Destroy(last);
    ExportController::instance->transactionData = &transaction;
    auto& copy = *PlaceCopy(transaction, theme->transform());
    card::KeepLightsOnLayer(copy, theme->layer);
    editor.selectedTranscation = &copy;
    auto& slideshow = SlideshowOf(copy);
    slideshow.FillSlots(ImageLoader::instance->pathSprites);
    // A new copy takes the slider's threshold at once, as the export gives it
    // the stored one; otherwise preview and video would differ.
    editor.ApplyingBeatSettingForMultipleTheme(slideshow);
    slideshow.SetUpAnimationData(SongTiming());
    // Restarts the miniatures only, so they begin together with the new copy, which was timed just
    // above.
    RestartTransactionInPreview();
    ChangeBorderSprite(selectedTrasncationGo);
    RestartShownLyrics();
    editor._PreviewLoadingPanel->SetActive(false);
  } catch (const std::exception& e) {
    // A std::exception from the steps above ends here, so the caller carries on normally; whatever
    // was done before the throw stays done.
    engine::Log::Write("Found an error on :- OnClickToTransaction()" + engine::Describe(e).message);
  }
}

void TransactionManager::LoadTransactionById(int id) {
  for (auto& b : lstOfThemeButton)
    if (b.id == id) {
      OnClickToTransaction(*b.item, *b.card);
      return;
    }
}

// The timing is worked out anew because the song or photo count may have changed. Clearing the
// bools keeps a step set during the last run from carrying over into this one.
void TransactionManager::RestartSlideshow(ImageSetupManager& slideshow) {
  slideshow.animator->Play("Image0");
  slideshow.isItLastImage = false;
  slideshow.SetUpAnimationData(SongTiming());
  ClearSteps(*slideshow.animator);
}

// Either ref may be empty; that slideshow is then skipped.
void TransactionManager::RestartTransactionInPrafab() {
  auto& editor = *SettingController::instance;
  if (auto* shown = editor.selectedTranscation.Get()) RestartSlideshow(SlideshowOf(*shown));
  if (auto* preview = editor.transcationInProcessPrefab.Get()) RestartSlideshow(SlideshowOf(*preview));
}

// Timing is read inside the loop, so with no miniatures neither the song nor the photos are
// touched.
void TransactionManager::RestartTransactionInPreview() {
  for (auto& miniature : prefabEffectDetails) {
    auto& slideshow = SlideshowOf(*miniature);
    const auto timing = SongTiming();
    slideshow.SetUpAnimationData(timing);
    slideshow.animator->Play("Image0");
    slideshow.SetUpAnimationData(timing);
    ClearSteps(*slideshow.animator);
  }
}

void TransactionManager::ChangeBorderSprite(engine::GameObject& go) {
  card::MoveMark(SettingController::instance->selectedThemeContainer, go);
}


void TransactionManager::OnClickToUnlockTransaction(int transcationId, const std::string& transcationName,
                                                    engine::GameObject& prefab) {
  PrintLog("Found On Unlock Tranction Click event.!");
  auto& editor = *SettingController::instance;
  editor.PopUpShowHide(PopUpOf(*editor.unlockTranscationPanel), true, false);
  // Both strips write their pending id to this one field, so the last locked card clicked decides
  // what it holds.
  ExportController::instance->themeToUnlock = transcationId;
  editor.transcationName->text = transcationName;
  auto& copy = *PlaceCopy(prefab, previewTheme->transform());
  card::KeepLightsOnLayer(copy, previewTheme->layer);
  // The applied slideshow stays alive at this scale, so RestartTransactionInPrafab still restarts
  // it beside the previewed one.
  theme->transform().localScale = engine::Vec3{};
  previewTheme->transform().localScale = engine::Vec3::One();
  editor.transcationInProcessPrefab = &copy;
  auto& slideshow = SlideshowOf(copy);
  slideshow.FillSlots(ImageLoader::instance->pathSprites);
  slideshow.SetUpAnimationData(SongTiming());
  RestartTransactionInPreview();
  RestartShownLyrics();
}

}  // namespace quib
