/*
 * Builds one card per theme entry, then answers its two buttons. BuildStrip ties each card to the
 * entry's prefab tree; applying copies that tree under themes, records the original in
 * ExportController and the copy in SettingController, and dresses the copy with the photo and beat
 * settings. A locked click places a copy under previewTheme instead and remembers the id to
 * unlock. Those two controllers hold the shared state, so both instances must be set before a card
 * is clicked.
 */
#include "editor/ThemeManager.h"

#include "beat/TemplateDataD.h"
#include "composition/LyricalSync.h"
#include "composition/PlaceCopy.h"
#include "editor/ItemCard.h"
#include "editor/SettingController.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<ThemeManager> ThemeManager::instance;

void ThemePrefabList::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "id", id);
  engine::Field(v, "ThemeName", ThemeName);
  engine::Field(v, "_Prefab", _Prefab);
  engine::Field(v, "_IsNew", _IsNew);
  engine::Field(v, "IsUnlockedDefault", IsUnlockedDefault);
}

// Throws rather than returning null, so BuildStrip stops at the first entry without an object.
engine::GameObject& ThemePrefabList::Prefab() const {
  if (!_Prefab || !_Prefab->root) throw engine::NullReferenceError("theme " + std::to_string(id) + " has no object");
  return *_Prefab->root;
}

void ThemeManager::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "matLight", matLight);
  engine::Field(v, "themeContainer", themeContainer);
  engine::Field(v, "audioSource", audioSource);
  engine::Field(v, "themes", themes);
  engine::Field(v, "content", content);
  engine::Field(v, "previewTheme", previewTheme);
  engine::Field(v, "lstOFThemePrefab", lstOFThemePrefab);
  engine::Field(v, "prefabEffectDetails", prefabEffectDetails);
  engine::Field(v, "totalTheme", totalTheme);
}

// The cast yields null both for a missing synchronizer and for one that is not a LyricalSync, so a
// template without lyrics is left alone.
void RestartShownLyrics() {
  if (auto* shown = TemplateDataD::instance.Get())
    if (auto* sync = dynamic_cast<LyricalSync*>(shown->_myLyricSynchronizer.Get())) sync->AudioAnimResetAndPlay();
}

namespace {
ThemeDetails& DetailsOf(const engine::GameObject& theme) {
  auto* details = theme.GetComponent<ThemeDetails>();
  if (!details) throw engine::NullReferenceError("no ThemeDetails on theme '" + theme.name + "'");
  return *details;
}
}  // namespace

// The saved unlock is read only when neither the global switch nor the entry's default grants
// access; a missing DoNotDestroyee counts as the switch being off.
bool ThemeManager::IsUnlocked(int id, bool unlockedDefault) {
  auto* all = DoNotDestroyee::instance.Get();
  return (all && all->isUnlockAllTheme) || unlockedDefault || PlayerPrefsHelper::instance->IsThemeUnlocked(id);
}

void ThemeManager::Start() { BuildStrip(); }

void ThemeManager::BuildStrip() {
  lstOfThemeButton.clear();
  for (auto& entry : lstOFThemePrefab) {
    auto* card = engine::Engine::Get().Instantiate(*themeContainer, &content->transform());
    card->transform().localScale = engine::Vec3::One();
    card->name = entry.ThemeName;  // cards found by their item's name
    card::NameLabel(*card).text = entry.ThemeName;

    engine::GameObject& theme = entry.Prefab();
    auto& miniature = *PlaceCopy(theme, card::MiniatureSlot(*card).transform());
    // The list size is read before this card is pushed: starting from an empty list, the first
    // card passes 0 and the second 1.
    card::KeepLightsOnLayer(miniature, card::MiniatureLayer(totalTheme.size()));
    prefabEffectDetails.push_back(&DetailsOf(miniature));

    lstOfThemeButton.push_back({entry.id, &theme, card});
    totalTheme.push_back(card);

    card::ShowLock(*card, !IsUnlocked(entry.id, entry.IsUnlockedDefault));
    card::ShowNew(*card, entry._IsNew);

    auto& buttons = card::Buttons(*card);
    // The listeners outlive this loop pass, so they copy these refs, the id and the name instead
    // of referring to the loop's locals.
    engine::Ref<engine::GameObject> themeRef = &theme, cardRef = card;
    buttons.TransactionButton->onClick.AddListener([this, themeRef, cardRef] { LoadPrefabTheme(*themeRef, *cardRef); });
    buttons.UnLockButtonTransaction->onClick.AddListener(
        [this, id = entry.id, name = entry.ThemeName, themeRef] { OnClickToUnlockTransaction(id, name, *themeRef); });
  }
}

void ThemeManager::LoadThemeById(int id) {
  // The first match wins; an unknown id leaves the preview as it is.
  for (auto& b : lstOfThemeButton)
    if (b.id == id) {
      LoadPrefabTheme(*b.item, *b.card);
      return;
    }
}

void ThemeManager::LoadPrefabTheme(engine::GameObject& theme, engine::GameObject& container) {
  auto& editor = *SettingController::instance;
  auto& selection = *ExportController::instance;
  if (auto* shown = editor.selectedPrefabTheme.Get()) engine::Engine::Get().Destroy(shown);
  selection.selectedTheme = &theme;
  auto& copy = *PlaceCopy(theme, themes->transform());
  card::KeepLightsOnLayer(copy, themes->layer);
  // Stored before DetailsOf can throw, so the next load can still find and destroy this copy.
  editor.selectedPrefabTheme = &copy;
  auto& details = DetailsOf(copy);
  editor.ApplyingBeatSettingForTheme(details);
  if (details.isTextUnlocked) details.ForEachUserImage([&](engine::UiImage& image) { image.material = matLight; });
  if (selection.selectedImageSprite)
    details.ForEachUserImage([&](engine::UiImage& image) {
      image.sprite = selection.selectedImageSprite;
      if (details.isTextUnlocked) image.material = matLight;
    });
  RestartShownLyrics();
  details.img->material = matLight;
  ChangeBorder(container);
}

// The theme strip's mark is held in selectedTheme; the transition strip uses
// selectedThemeContainer, so each strip keeps its own mark.
void ThemeManager::ChangeBorder(engine::GameObject& go) { card::MoveMark(SettingController::instance->selectedTheme, go); }


void ThemeManager::OnClickToUnlockTransaction(int transcationId, const std::string& transcationName,
                                              engine::GameObject& prefab) {
  PrintLog("Locked theme is clicked.! " + transcationName);
  auto& editor = *SettingController::instance;
  auto& selection = *ExportController::instance;
  editor.PopUpShowHide(PopUpOf(*editor.unlockThemePanel), true, false);
  editor.themeName->text = transcationName;
  selection.themeToUnlock = transcationId;
  auto& copy = *PlaceCopy(prefab, previewTheme->transform());
  card::KeepLightsOnLayer(copy, previewTheme->layer);
  // The two parents trade places by scale alone: the applied theme is neither destroyed nor
  // deactivated, and selectedPrefabTheme still refers to it.
  themes->transform().localScale = engine::Vec3{};
  previewTheme->transform().localScale = engine::Vec3::One();
  // Without a photo the theme keeps its own pictures rather than blank slots.
  if (selection.selectedImageSprite)
    DetailsOf(copy).ForEachUserImage([&](engine::UiImage& image) { image.sprite = selection.selectedImageSprite; });
  editor.transcationInProcessPrefab = &copy;
  RestartShownLyrics();
}

}  // namespace quib
