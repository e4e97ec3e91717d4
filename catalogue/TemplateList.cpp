/*
 * Builds a button for each built-in template, decides from the unlock marks whether it offers
 * select or unlock, and carries out both presses. GenerateTemplateList must run first, since it
 * fills the session list through which LoadLyricsSessionById repeats a select press by id.
 * Selecting records the choice in ExportController and hands the prefab to LoadTemplate; unlocking
 * opens the dialog over a preview. The unlock path also serves catalogue templates, which arrive
 * with a copy already made.
 */
#include "catalogue/TemplateList.h"

#include "editor/LoadTemplate.h"
#include "editor/PopUpDetails.h"
#include "editor/SettingController.h"
#include "editor/UnlockLyricsTemplates.h"
#include "engine/core/Engine.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<TemplateList> TemplateList::instance;

void LyricsSession::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "id", id);
  engine::Field(v, "prefab", prefab);
  engine::Field(v, "button", button);
  engine::Field(v, "descriptor", descriptor);
}

void TemplateList::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "_lyricTemplateButton", _lyricTemplateButton);
  engine::Field(v, "lyricButtonParent", lyricButtonParent);
  engine::Field(v, "_particlePrefab", _particlePrefab);
  engine::Field(v, "allAvailableTemplates", allAvailableTemplates);
  engine::Field(v, "lstOfLyricsSession", lstOfLyricsSession);
  engine::Field(v, "_ParticleButtonList", _ParticleButtonList);
}

void TemplateList::Awake() {
  instance = this;
  TemplateStrip::Register(this);
}

// The result shares ownership, so the descriptors stay alive for as long as the caller keeps it;
// BuiltInTemplates returns plain pointers that give no such hold.
std::vector<std::shared_ptr<TemplatePrefab>> TemplateList::BuiltInTemplateAssets() const {
  std::vector<std::shared_ptr<TemplatePrefab>> all;
  for (const auto& d : _particlePrefab) all.push_back(d.shared());
  return all;
}

// An empty reference stays in the result as null instead of being dropped, so positions still
// match the button list.
std::vector<engine::GameObject*> TemplateList::BuiltInButtons() const {
  std::vector<engine::GameObject*> buttons;
  for (const auto& b : _ParticleButtonList) buttons.push_back(b.Get());
  return buttons;
}

// Ids come in list order, so a position in the result is the same position in
// allAvailableTemplates. A template listed twice appears twice.
std::vector<int32_t> TemplateList::AvailableTemplateIds() const {
  std::vector<int32_t> ids;
  for (const auto& button : allAvailableTemplates) ids.push_back(button->uniqueId);
  return ids;
}

std::vector<const TemplatePrefab*> TemplateList::BuiltInTemplates() const {
  std::vector<const TemplatePrefab*> out;
  for (const auto& d : _particlePrefab) out.push_back(d.get());
  return out;
}

namespace {

// A button the template lacks is skipped, so one layout may leave out select or unlock.
void Show(const engine::Ref<engine::Button>& button, bool on) {
  if (auto* b = button.Get()) b->gameObject().SetActive(on);
}

}  // namespace

// With no built-in templates it returns before clearing anything. Otherwise only the sessions
// start afresh: the button list and the shuffle's list are appended to, so a second call would add
// a second set of buttons.
void TemplateList::GenerateTemplateList() {
  if (_particlePrefab.empty()) return;
  lstOfLyricsSession.clear();
  auto& engine = engine::Engine::Get();
  for (const auto& entry : _particlePrefab) {
    std::shared_ptr<TemplatePrefab> descriptor = entry.shared();
    engine::GameObject* button = engine.Instantiate(*_lyricTemplateButton, &lyricButtonParent->transform());
    button->transform().localScale = engine::Vec3::One();
    button->SetActive(true);  // the button template waits hidden in the scene
    auto& details = *button->GetComponent<TemplateButtonDetails>();
    details.Thumbnail->sprite = descriptor->_Thumbnail;
    details.ParticleName->text = descriptor->_Name;
    details.uniqueId = descriptor->UniqueID;
    button->name = std::to_string(descriptor->UniqueID);

    // The first case that holds decides: free by default, unlocked earlier, everything unlocked,
    // and otherwise locked. The first two also mark the descriptor itself, which is shared, so
    // other holders of it see the change.
    if (descriptor->_UnlockDefault) {
      descriptor->_IsUnlocked = true;
      Show(details.SelectParticleButton, true);
    } else if (PlayerPrefsHelper::instance->CheckTemplateIsUnlock(descriptor->UniqueID)) {
      Show(details.SelectParticleButton, true);
      Show(details.UnlockButton, false);
      descriptor->_IsUnlocked = true;
    } else if (DoNotDestroyee::instance && DoNotDestroyee::instance->isUnlockAllLyricTemplate) {
      // Here the button opens but the descriptor's own _IsUnlocked mark is left as it was.
      Show(details.SelectParticleButton, true);
      Show(details.UnlockButton, false);
    } else {
      Show(details.SelectParticleButton, false);
      Show(details.UnlockButton, true);
    }

    _ParticleButtonList.push_back(button);
    // Every built-in button joins the list, whichever of the cases above applied.
    allAvailableTemplates.push_back(&details);
    const engine::GameObject* prefab = descriptor->Prefab ? descriptor->Prefab->root.get() : nullptr;
    LyricsSession session;
    session.id = descriptor->UniqueID;
    // The session field is not const, hence the cast; the select route passes the prefab on as a
    // const reference.
    session.prefab = const_cast<engine::GameObject*>(prefab);
    session.button = button;
    session.descriptor = descriptor;
    lstOfLyricsSession.push_back(session);

    engine::Ref<TemplateList> self = this;
    engine::Ref<engine::GameObject> buttonRef = button;
    if (auto* select = details.SelectParticleButton.Get())
      select->onClick.AddListener([self, buttonRef, descriptor] {
        // The object tree is checked when pressed and not when the strip is built, so a template
        // without one still gets its button and fails only on use. The captured descriptor keeps
        // the tree alive until then.
        const auto& tree = descriptor->Prefab;
        if (!tree || !tree->root) throw engine::NullReferenceError("template " + descriptor->_Name + " has no object");
        self->SetButtonClickListner(*tree->root, buttonRef.Get(), descriptor->UniqueID, descriptor);
      });
    if (auto* unlock = details.UnlockButton.Get())
      unlock->onClick.AddListener([self, descriptor] {
        const auto& tree = descriptor->Prefab;
        if (!tree || !tree->root) throw engine::NullReferenceError("template " + descriptor->_Name + " has no object");
        self->SetUnlockButtonListner(descriptor->UniqueID, *tree->root, descriptor->_Name);
      });
  }
}

// The choice is recorded before the load starts, unlike a catalogue template's, which waits for
// the loader's answer. Clearing the bundle flag matters after a catalogue choice, which sets it to
// true.
void TemplateList::SetButtonClickListner(const engine::GameObject& particlePrefab, engine::GameObject* go,
                                         int32_t uId, const std::shared_ptr<TemplatePrefab>& prefab2) {
  auto& selection = *ExportController::instance;
  selection.lyricTemplateToUnlock = uId;
  selection.lyricTemplatePrefab = engine::AssetPtr<engine::RecordAsset>(prefab2);
  selection.shouldLoadPartileFromBundle = false;
  LoadTemplate::instance->LoadLyricsTemplate(particlePrefab, go, uId, prefab2);
}

void TemplateList::SetUnlockButtonListner(int32_t uid, const engine::GameObject& prefab, const std::string& name) {
  auto& setting = *SettingController::instance;
  ExportController::instance->lyricTemplateToUnlock = uid;
  setting.PopUpShowHide(*setting.UnlockParticlePanel->GetComponent<PopUpDetails>(), true, false);
  setting.previewSystem->SetActive(true);
  setting.particleSystem->SetActive(false);
  LoadTemplate::instance->LoadParticleTemplateForPreviewOnly(prefab, uid);
  // A missing UnlockLyricsTemplates counts as not rewarded; then only the title changes and the
  // panel text stays.
  const bool rewarded = UnlockLyricsTemplates::instance && UnlockLyricsTemplates::instance->isLocked;
  if (!rewarded) {
    setting.txtTitlePnlUnlock->text = name;
    return;
  }
  // A catalogue template matches no descriptor: its dialog keeps the previous title and text.
  for (const auto& descriptor : _particlePrefab) {
    if (descriptor->UniqueID != uid) continue;
    setting.txtTitlePnlUnlock->text = name;
    // For a template named Neon the text reads "Unlock Neon Premium Template by Watching Video."
    setting.panelDetails->text = "Unlock " + name + " Premium Template by Watching Video.";
  }
}

// The first session with the id wins and goes the same way as a press on its button. An unknown id
// does nothing, as does any id before the strip is generated.
void TemplateList::LoadLyricsSessionById(int32_t id) {
  for (const auto& session : lstOfLyricsSession) {
    if (session.id != id) continue;
    SetButtonClickListner(*session.prefab, session.button.Get(), session.id, session.descriptor.shared());
    return;
  }
}

}  // namespace quib
