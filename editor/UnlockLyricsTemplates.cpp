/*
 * Records a template unlock, then brings the screen into line with it. The matching built-in
 * template gets its buttons swapped, its descriptor marked and its prefab loaded. The catalogue
 * follows if isLocked is set.
 */
#include "editor/UnlockLyricsTemplates.h"

#include <string>

#include "catalogue/records/TemplateButtonDetails.h"
#include "editor/CatalogueLinks.h"
#include "editor/LoadTemplate.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<UnlockLyricsTemplates> UnlockLyricsTemplates::instance;

namespace {

// A template button shows its select button once unlocked.
void ShowUnlocked(engine::GameObject* button) {
  if (!button) return;
  auto* details = button->GetComponent<TemplateButtonDetails>();
  if (!details) return;
  if (auto* select = details->SelectParticleButton.Get()) select->gameObject().SetActive(true);
  if (auto* unlock = details->UnlockButton.Get()) unlock->gameObject().SetActive(false);
}

}  // namespace

void UnlockLyricsTemplates::UnlockParticalsFromAndroid(int32_t template_) {
  PrintLog(" Unlocking template !!!! :- " + std::to_string(template_));
  UnlockLyricsTemplat(template_);
}

void UnlockLyricsTemplates::UnlockLyricsTemplat(int32_t unlockParticleId) {
  // The unlock is saved before anything on screen changes; if that fails, buttons and descriptors
  // stay as they were.
  if (!PlayerPrefsHelper::instance->UnLockTemplate(unlockParticleId)) {
    PrintLog("Trouble to unlock particle");
    return;
  }
  auto& strip = TemplateStrip::Checked();
  const auto templates = strip.BuiltInTemplateAssets();
  const auto buttons = strip.BuiltInButtons();
  for (size_t i = 0; i < templates.size(); ++i) {
    const auto& descriptor = templates[i];
    if (!descriptor || descriptor->UniqueID != unlockParticleId) continue;
    // Templates and buttons pair up by index and the button list may be shorter: with five
    // templates and three buttons, index 3 gets null, yet that template is still marked and its
    // prefab loaded.
    engine::GameObject* button = i < buttons.size() ? buttons[i] : nullptr;
    ShowUnlocked(button);
    descriptor->_IsUnlocked = true;
    if (descriptor->Prefab && descriptor->Prefab->root)
      LoadTemplate::instance->LoadLyricsTemplate(*descriptor->Prefab->root, button, unlockParticleId, descriptor);
  }
  if (!isLocked) return;
  if (auto* catalogue = CatalogueTemplates::Current()) {
    ShowUnlocked(catalogue->TemplateButtonById(unlockParticleId));
    catalogue->LoadParticalById(unlockParticleId);
  }
}

bool UnlockLyricsTemplates::IsUnlockedAllParticle() const {
  auto* strip = TemplateStrip::Current();
  if (!strip) return false;
  // Null entries and default-unlocked templates are passed over, so an empty list gives true,
  // whereas a missing strip gives false.
  for (const TemplatePrefab* t : strip->BuiltInTemplates())
    if (t && !t->_UnlockDefault && !PlayerPrefsHelper::instance->CheckTemplateIsUnlock(t->UniqueID)) return false;
  return true;
}

}  // namespace quib
