// The editor's side of a rewarded ad: which item waits, the pop-ups while the
// ad loads and after, which of the chosen network's events the screen
// listens to, and how every way out drops them again. The reward itself is
// the ad manager's; the steps it takes in this scene are registered here.

#include <exception>

#include "ads/ADManager.h"
#include "beat/TemplateDataD.h"
#include "composition/LyricalSync.h"
#include "composition/AudioHelperMain.h"
#include "editor/CatalogueLinks.h"
#include "editor/LoadTemplate.h"
#include "editor/SettingController.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "editor/UnlockLyricsTemplates.h"
#include "editor/UnlockTheme.h"
#include "editor/UnlockTransaction.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"

namespace quib {

namespace {

using engine::GameObject;

// A panel without the component fails here with its own name in the error. The lookup runs before
// anything is shown or hidden, so a wrongly wired scene changes nothing for that pop-up. Most
// handlers call this outside their try blocks, where the error goes on to the caller.
PopUpDetails& PopUp(const engine::Ref<GameObject>& panel) {
  auto* d = panel->GetComponent<PopUpDetails>();
  if (!d) throw engine::NullReferenceError(panel->name + " has no PopUpDetails");
  return *d;
}

// A missing package manager or appManager counts as false, so a failed ad gives a reward only
// where the setting is present and on.
bool RewardIfAdFailed() {
  auto* p = PackageManager::instance.Get();
  return p && p->appManager && p->appManager->shouldRewardIfAdFailed;
}

// Dereferences the manager without a test. Chosen and RemoveAllEventSubscription check Instance
// before they come here, and new callers that can run without a manager need the same check.
ADManager& Ads() { return *ADManager::Instance; }

// The handler of the network the ad type names; null when none exists.
AdNetworkHandler* Chosen() { return ADManager::Instance ? Ads().Current() : nullptr; }

// Scale 1 shows a list and scale 0 collapses it to nothing while the object itself stays active,
// unlike SetActive(false).
void SetScale(const engine::Ref<GameObject>& o, float s) { o->transform().localScale = {s, s, s}; }

// An empty reference is skipped, so the watch and cancel handlers can call this whether or not a
// preview was placed.
void DestroyIfAny(const engine::Ref<GameObject>& o) {
  if (auto* g = o.Get()) engine::Engine::Get().Destroy(g);
}

// Does nothing when no template is current, or when its synchronizer is empty or of another kind
// than LyricalSync: the cast gives null in both cases.
void RestartLyrics() {
  auto* data = TemplateDataD::instance.Get();
  if (!data) return;
  if (auto* sync = dynamic_cast<LyricalSync*>(data->_myLyricSynchronizer.Get())) sync->AudioAnimResetAndPlay();
}

}  // namespace

// The loaded and failed handlers are left out of this table because they are reached through the
// network events that SubscribeAdEvents wires.
void SettingController::AdMethods(engine::MethodTable& t) {
  t.Method("OnUnlockClicked", [this] { OnUnlockClicked(); });
  t.Method("OnUnlockThemeClicked", [this] { OnUnlockThemeClicked(); });
  t.Method("OnUnlockTransactionClicked", [this] { OnUnlockTransactionClicked(); });
  t.Method("OnWatchVideoClick", [this] { OnWatchVideoClick(); });
  t.Method("OnUnlockCancelClicked", [this] { OnUnlockCancelClicked(); });
  t.Method("OnUnlockThemeCancelClicked", [this] { OnUnlockThemeCancelClicked(); });
  t.Method("OnUnlockTransactionCancelClicked", [this] { OnUnlockTransactionCancelClicked(); });
  t.Method("CloseADNotLoadPopup", [this] { CloseADNotLoadPopup(); });
  t.Method("CancelAd", [this] { CancelAd(); });
}

// The steps that take an id look up their target's static instance when they run, not now, so
// those objects need not exist yet at registration. Without an ad manager nothing is registered.
void SettingController::RegisterRewardSteps() {
  auto* ads = ADManager::Instance.Get();
  if (!ads) return;
  ads->RegisterReward(RewardAction::UnlockTemplate, this,
                      [](int id) { UnlockLyricsTemplates::instance->UnlockParticalsFromAndroid(id); });
  ads->RegisterReward(RewardAction::SelectTemplate, this, [](int id) { TemplateStrip::Checked().LoadLyricsSessionById(id); });
  ads->RegisterReward(RewardAction::UnlockTheme, this, [](int id) { UnlockTheme::instance->UnlockAllTheme(id); });
  ads->RegisterReward(RewardAction::ApplyTheme, this, [](int id) { ThemeManager::instance->LoadThemeById(id); });
  ads->RegisterReward(RewardAction::UnlockTransition, this,
                      [](int id) { UnlockTransaction::instance->UnlockTransactionFromAndroid(id); });
  ads->RegisterReward(RewardAction::ApplyTransition, this,
                      [](int id) { TransactionManager::instance->LoadTransactionById(id); });
  // This step acts on a field of this screen, so it holds a reference to the screen. It ignores
  // the id, as there is only one button to hide.
  engine::Ref<SettingController> self(this);
  ads->RegisterReward(RewardAction::HideWaterMarkButton, this, [self](int) { self->waterMarkButton->SetActive(false); });
}

// Wires exactly one of the two rewards, plus the loaded and failed events. Each event handler is
// added under this object and a member pointer, and the Remove calls elsewhere must name the same
// pair to find it.
void SettingController::SubscribeAdEvents(AdNetworkHandler& h, bool watermark) {
  engine::Ref<SettingController> self(this);
  if (watermark) {
    Ads().SubscribeRemoveWaterMark(h.DoRewardToUserWaterMark);
  } else {
    Ads().SubscribeRewardToUser(h.DoRewardByUnlockingEffect);
  }
  h.RewardAdLoadedEvent().Add(this, &SettingController::OnRewardAdLoaded, [self] { self->OnRewardAdLoaded(); });
  // The failure handler chosen here also serves as the record of the flow, which
  // DropRequestHandlers reads back. With watermark true and the setting off, the ordinary failure
  // handler is wired, so a failed ad shows the notice and removes no watermark.
  if (watermark && RewardIfAdFailed())
    h.RewardAdFailedEvent().Add(this, &SettingController::RewardByRemoveWatermark,
                                [self] { self->RewardByRemoveWatermark(); });
  else
    h.RewardAdFailedEvent().Add(this, &SettingController::OnRewardAdFailedToLoad,
                                [self] { self->OnRewardAdFailedToLoad(); });
}

// Takes off the handlers of both flows, so the caller need not know which one was wired.
void SettingController::UnsubscribeAdEvents(AdNetworkHandler& h) {
  h.RewardAdFailedEvent().Remove(this, &SettingController::OnRewardAdFailedToLoad);
  // The watermark flow's failure handler goes too: left behind, a later
  // flow's failed ad would remove the watermark for free.
  h.RewardAdFailedEvent().Remove(this, &SettingController::RewardByRemoveWatermark);
  h.RewardAdLoadedEvent().Remove(this, &SettingController::OnRewardAdLoaded);
  Ads().UnsubscribeRemoveWaterMark(h.DoRewardToUserWaterMark);
  Ads().UnsubscribeRewardToUser(h.DoRewardByUnlockingEffect);
}

// The watch handlers' ad part: one exchange wired at a time.
void SettingController::RequestRewardedAd(bool watermark) {
  // Clears both networks, not just the chosen one, so a second click or a changed network leaves
  // no earlier request's handlers behind.
  RemoveAllEventSubscription();
  auto* h = Chosen();
  // The watch handlers catch this and log it, so a missing network does not stop their caller.
  if (!h) throw engine::NullReferenceError("Object reference not set to an instance of an object");
  SubscribeAdEvents(*h, watermark);
  // Loading comes last: an answer that arrives during this call already finds its handlers in
  // place.
  Ads().LoadRewardAd();
}

void SettingController::OnUnlockClicked() {
  auto& selection = *ExportController::instance;
  // Zeroing the theme id leaves lyricTemplateToUnlock as the one pending item. The theme and
  // transition handlers do the reverse and zero the template id.
  selection.themeToUnlock = 0;
  PopUpShowHide(PopUp(UnlockParticlePanel), false, false);
  PopUpShowHide(PopUp(adLoadingPanel), true, false);
  PrintLog("Lyrics Template Id : " + std::to_string(selection.lyricTemplateToUnlock) + ":0");
  if (engine::Application::IsHosted()) {
    // A failed request is only logged, so the preview clean-up below still runs.
    try {
      RequestRewardedAd(false);
    } catch (const std::exception& e) {
      PrintLog("VideoAds Error : " + std::string(e.what()));
    }
  }
  // The unlock preview goes whatever the ad did.
  previewSystem->SetActive(false);
  // The normal particle system takes over again from the preview system switched off just above;
  // the cancel handler makes the same swap.
  particleSystem->SetActive(true);
  DestroyIfAny(selectedTemplatePreviewOnly);
  if (auto* catalogue = CatalogueTemplates::Current()) catalogue->EndUnlockPreview();
}

void SettingController::OnUnlockThemeClicked() {
  auto& selection = *ExportController::instance;
  selection.lyricTemplateToUnlock = 0;
  PopUpShowHide(PopUp(unlockThemePanel), false, false);
  PopUpShowHide(PopUp(adLoadingPanel), true, false);
  // The list and the preview are put back before the hosted check, since the early return there
  // would skip them.
  SetScale(ThemeManager::instance->themes, 1);
  DestroyIfAny(transcationInProcessPrefab);
  const std::string id = std::to_string(selection.themeToUnlock);
  PrintLog("ExportController.instance.themeToUnlock is + " + id);
  if (!engine::Application::IsHosted()) return;
  try {
    RequestRewardedAd(false);
    PrintLog("Partical Id : " + id + ":1");
  } catch (const std::exception& e) {
    PrintLog("Found an error on OnUnlockThemeClicked " + std::string(e.what()));
    PrintLog("VideoAds Error : " + std::string(e.what()));
  }
}

void SettingController::OnUnlockTransactionClicked() {
  auto& selection = *ExportController::instance;
  // themeToUnlock is left alone here, and the log line at the end prints it.
  selection.lyricTemplateToUnlock = 0;
  PopUpShowHide(PopUp(adLoadingPanel), true, false);
  PopUpShowHide(PopUp(unlockTranscationPanel), false, false);
  // The transition list comes back and its preview list collapses. The in-process prefab destroyed
  // next is the same field that the theme offer uses.
  SetScale(TransactionManager::instance->theme, 1);
  SetScale(TransactionManager::instance->previewTheme, 0);
  DestroyIfAny(transcationInProcessPrefab);
  if (engine::Application::IsHosted()) {
    try {
      RequestRewardedAd(false);
    } catch (const std::exception& e) {
      PrintLog("VideoAds Error : " + std::string(e.what()));
    }
  }
  PrintLog("Partical Id : " + std::to_string(selection.themeToUnlock) + ":1");
}

void SettingController::OnWatchVideoClick() {
  auto& selection = *ExportController::instance;
  // Both ids are cleared because this flow is for the watermark and no template, theme or
  // transition is waiting.
  selection.themeToUnlock = 0;
  selection.lyricTemplateToUnlock = 0;
  isInteruppt = false;
  PopUpShowHide(PopUp(adLoadingPanel), true, false);
  PopUpShowHide(PopUp(waterMarkPanel), false, false);
  // Outside a host no ad is requested, and the watermark removal runs directly.
  if (!engine::Application::IsHosted()) {
    Ads().RemoveWaterMark();
    return;
  }
  try {
    RequestRewardedAd(true);
  } catch (const std::exception& e) {
    PrintLog("VideoAds Error : " + std::string(e.what()));
  }
}

// The request has answered: this screen's loaded and failed handlers are
// done with, so a later ad of the same network (the export's interstitial)
// finds none of them.
bool SettingController::DropRequestHandlers() {
  auto* h = Chosen();
  if (!h) return false;
  // This must be read before the removals below, after which it would be false for either flow.
  // The reward subscriptions are not touched, because an ad that is about to be shown still has to
  // deliver through them.
  const bool watermark = h->RewardAdFailedEvent().Contains(this, &SettingController::RewardByRemoveWatermark);
  h->RewardAdLoadedEvent().Remove(this, &SettingController::OnRewardAdLoaded);
  h->RewardAdFailedEvent().Remove(this, &SettingController::OnRewardAdFailedToLoad);
  h->RewardAdFailedEvent().Remove(this, &SettingController::RewardByRemoveWatermark);
  return watermark;
}

void SettingController::OnRewardAdLoaded() {
  // True only for a watermark request wired while the reward-on-failure setting was on. A
  // watermark request made with the setting off gives false, and if the ad cannot be shown it
  // takes the ordinary failure path.
  const bool watermarkOnFailure = DropRequestHandlers();
  PopUpShowHide(PopUp(adLoadingPanel), false, false);
  if (Ads().ShowRewardAds()) return;
  // Loaded but not shown: the flow goes the way of a failed ad instead of
  // waiting with its handlers subscribed.
  if (watermarkOnFailure) RewardByRemoveWatermark();
  else OnRewardAdFailedToLoad();
}

void SettingController::OnRewardAdFailedToLoad() {
  // After a loaded ad that could not be shown, OnRewardAdLoaded has already dropped these handlers
  // and this call finds nothing left to remove.
  DropRequestHandlers();
  PopUpShowHide(PopUp(adLoadingPanel), false, false);
  PopUpShowHide(PopUp(adNotLoadedPanel), true, false);
  // With the setting on, the unlock is granted although no ad was shown, and the reward
  // subscription is kept for it. Otherwise the request is over and its subscriptions go.
  if (RewardIfAdFailed()) Ads().RewardToUserByUnlockAnEffect();
  else RemoveAllEventSubscription();
}

// Reached from the failed event, or from OnRewardAdLoaded when the ad would not show. The notice
// appears and the watermark is removed all the same.
void SettingController::RewardByRemoveWatermark() {
  DropRequestHandlers();
  PopUpShowHide(PopUp(adLoadingPanel), false, false);
  PopUpShowHide(PopUp(adNotLoadedPanel), true, false);
  Ads().RemoveWaterMark();
}

void SettingController::CloseADNotLoadPopup() { PopUpShowHide(PopUp(adNotLoadedPanel), false, false); }

void SettingController::CancelAd() {
  PopUpShowHide(PopUp(adLoadingPanel), false, false);
  if (!engine::Application::IsHosted()) return;
  // Once unsubscribed, an ad that answers after the cancel finds none of this screen's handlers on
  // the chosen network.
  if (auto* h = Chosen()) UnsubscribeAdEvents(*h);
}

void SettingController::RemoveAllEventSubscription() {
  // OnDestroy comes through here too, and the ad manager may no longer exist by then.
  if (!engine::Application::IsHosted() || !ADManager::Instance) return;
  try {
    // Goes through both networks instead of asking Chosen, as the network in use may have changed
    // since the request. A network without a handler is skipped.
    for (ADType t : {ADType::Facebook, ADType::Google})
      if (auto* h = Ads().Handler(t)) UnsubscribeAdEvents(*h);
  } catch (const std::exception& e) {
    PrintLog("Found an error on RemoveAllEventSubscription() " + std::string(e.what()));
  }
}

void SettingController::OnDestroy() { RemoveAllEventSubscription(); }

// Covers the unlock flow only: its reward and its loaded and failed handlers. The watermark reward
// and its failure handler are left as they are.
void SettingController::RemoveOfferSubscriptions() {
  if (!engine::Application::IsHosted()) return;
  auto* h = Chosen();
  if (!h) return;
  Ads().UnsubscribeRewardToUser(h->DoRewardByUnlockingEffect);
  h->RewardAdFailedEvent().Remove(this, &SettingController::OnRewardAdFailedToLoad);
  h->RewardAdLoadedEvent().Remove(this, &SettingController::OnRewardAdLoaded);
}

void SettingController::OnUnlockTransactionCancelClicked() {
  PopUpShowHide(PopUp(unlockTranscationPanel), false, false);
  auto& transitions = *TransactionManager::instance;
  SetScale(transitions.theme, 1);
  SetScale(transitions.previewTheme, 0);
  // The preview copy is removed before the transitions are restarted, and the lyrics restart after
  // both.
  DestroyIfAny(transcationInProcessPrefab);
  transitions.RestartTransactionInPreview();
  transitions.RestartTransactionInPrafab();
  RestartLyrics();
  RemoveOfferSubscriptions();
}

void SettingController::OnUnlockCancelClicked() {
  try {
    // With no template on show there is nothing to go back to, so the first built-in one is loaded
    // before the rest runs.
    if (!selectedTemplate) {
      // The first built-in template, by its own id: a fixed id would record
      // another template as the one on show.
      auto& strip = TemplateStrip::Checked();
      const auto templates = strip.BuiltInTemplateAssets();
      const auto buttons = strip.BuiltInButtons();
      // An empty list makes at(0) throw. The catch below then logs it and the remaining steps are
      // skipped.
      const auto& first = templates.at(0);
      LoadTemplate::instance->LoadLyricsTemplate(*first->Prefab->root, buttons.empty() ? nullptr : buttons[0],
                                                 first->UniqueID, first);
    }
    LoadOldTemplate();
    // The song's object is switched on before RestartLyrics runs at the end.
    AudioHelperMain::instance->audioSourceAndroid->gameObject().SetActive(true);
    PopUpShowHide(PopUp(UnlockParticlePanel), false, false);
    previewSystem->SetActive(false);
    particleSystem->SetActive(true);
    DestroyIfAny(selectedTemplatePreviewOnly);
    if (auto* catalogue = CatalogueTemplates::Current()) catalogue->EndUnlockPreview();
    RemoveOfferSubscriptions();
    RestartLyrics();
  } catch (const std::exception& e) {
    PrintLog("Found an error on OnUnlockCancelClicked(): " + std::string(e.what()));
  }
}

// Only the theme list and the shared preview prefab are put back; the transition lists are not
// touched by a theme offer.
void SettingController::OnUnlockThemeCancelClicked() {
  PopUpShowHide(PopUp(unlockThemePanel), false, false);
  SetScale(ThemeManager::instance->themes, 1);
  DestroyIfAny(transcationInProcessPrefab);
  RestartLyrics();
  RemoveOfferSubscriptions();
}

}  // namespace quib
