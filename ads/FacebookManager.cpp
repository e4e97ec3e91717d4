/*
 * Loads, shows and disposes of network B's interstitial and banner, and passes the SDK's callbacks
 * on as engine events. A single interstitial slot serves both plain and rewarded requests, so a
 * new load of either kind replaces the ad held before. isFBInterstitialLoaded opens the way to one
 * show, and the close callback raises the closed event, then both reward events, then disposes of
 * the ad. Callbacks that touch the handler hold a Ref and stop when it is gone.
 */
#include "ads/FacebookManager.h"

#include "ads/ADManager.h"
#include "ads/AdUnitIds.h"
#include "engine/core/SurvivingInstance.h"
#include "shell/LoggerHelper.h"

namespace quib {

namespace sdk = platform::ads::b;

engine::Ref<FacebookManager> FacebookManager::Instance;

void FacebookManager::Fields(engine::FieldVisitor& v) { engine::Field(v, "appManager", appManager); }

void FacebookManager::RuntimeState(engine::FieldVisitor& v) {
  engine::Field(v, "didClose", didClose);
  engine::Field(v, "isFBInterstitialLoaded", isFBInterstitialLoaded);
  // Tells whether a banner object exists, not whether it has loaded or is on screen.
  bool banner = adView != nullptr;
  engine::Field(v, "adView", banner);
  engine::HandlerCount(v, "DoRewardByUnlockingEffect", DoRewardByUnlockingEffect);
  engine::HandlerCount(v, "DoRewardToUserWaterMark", DoRewardToUserWaterMark);
  engine::HandlerCount(v, "onInterstitialAdLoaded", onInterstitialAdLoaded);
  engine::HandlerCount(v, "onInterstitialAdFailedToLoad", onInterstitialAdFailedToLoad);
  engine::HandlerCount(v, "onInterstitialAdClosed", onInterstitialAdClosed);
}

void FacebookManager::Awake() { engine::ClaimSurvivingInstance(this, Instance); }

void FacebookManager::OnDestroy() {
  DestoryIntertitialAds();
  DestroyBannerAd();
}

void FacebookManager::InitilizeData() {
  sdk::AudienceNetworkAds::Initialize();
  // The test device is optional: without a configuration or with an empty id, the SDK is
  // initialised and no device is added.
  if (appManager && !appManager->testFBAdDeviceId.empty()) sdk::AdSettings::AddTestDevice(appManager->testFBAdDeviceId);
}

void FacebookManager::LoadInterstitial(engine::GameObject* gmobj) {
  PrintLog("Requesting FB inter Ad.!");
  std::string unit = ChooseUnitId(appManager.get(), "network B interstitial", &APPMANAGER::FacebookTestInterId,
                                  &APPMANAGER::FacebookInterId);
  // Returning before the old ad is disposed of means that a request without a unit id leaves an
  // already loaded ad ready to show.
  if (unit.empty()) return;
  // The last request's ad goes, so its callbacks cannot answer this one.
  DestoryIntertitialAds();
  isFBInterstitialLoaded = false;
  interstitialAd = std::make_shared<sdk::InterstitialAd>(unit);
  if (gmobj) interstitialAd->Register(gmobj->name);
  engine::Ref<FacebookManager> self(this);
  auto* ad = interstitialAd.get();
  ad->InterstitialAdDidLoad += [self] {
    auto* h = self.Get();
    if (!h) return;
    PrintLog("Interstitial ~Facebook ad loaded.");
    h->isFBInterstitialLoaded = true;
    h->onInterstitialAdLoaded.Raise();
    h->didClose = false;
  };
  ad->InterstitialAdDidFailWithError += [self](const std::string& error) {
    auto* h = self.Get();
    if (!h) return;
    h->isFBInterstitialLoaded = false;
    h->onInterstitialAdFailedToLoad.Raise();
    PrintLog("Interstitial ~Facebook ad failed to load with error: " + error);
  };
  ad->InterstitialAdWillLogImpression += [] { PrintLog("Interstitial ad logged impression."); };
  ad->InterstitialAdDidClick += [] { PrintLog("Interstitial ad clicked."); };
  ad->InterstitialAdDidClose += [self] {
    auto* h = self.Get();
    if (!h) return;
    PrintLog("Interstitial ad did close.");
    // Set before the events are raised, so an activity-destroyed callback that follows a normal
    // close returns at its didClose test and does not raise the closed event a second time.
    h->didClose = true;
    h->isFBInterstitialLoaded = false;
    h->onInterstitialAdClosed.Raise();
    // Both reward events are raised on each close, whether the ad was requested as an interstitial
    // or as a rewarded ad. What the user gets depends on which handlers are subscribed at that
    // moment.
    h->DoRewardByUnlockingEffect.Raise();
    h->DoRewardToUserWaterMark.Raise();
    h->DestoryIntertitialAds();
  };
  ad->InterstitialAdActivityDestroyed += [self] {
    auto* h = self.Get();
    // Only an activity that ended without a close goes further; after a close, the events have
    // already been raised.
    if (!h || h->didClose) return;
    PrintLog("Interstitial activity destroyed without being closed first.");
    PrintLog("Game should resume.");
    // The flow waiting on this ad goes on, without a reward: the ad is gone
    // and the manager's reward handlers go with it.
    h->isFBInterstitialLoaded = false;
    h->onInterstitialAdClosed.Raise();
    if (auto* m = ADManager::Instance.Get()) {
      m->UnsubscribeRemoveWaterMark(h->DoRewardToUserWaterMark);
      m->UnsubscribeRewardToUser(h->DoRewardByUnlockingEffect);
    }
    h->DestoryIntertitialAds();
  };
  // Loading starts after the callbacks are attached, so even an immediate answer is heard.
  ad->LoadAd();
}

bool FacebookManager::ShowInterstitial() {
  if (!isFBInterstitialLoaded || !interstitialAd) {
    PrintLog("FB ad is not loaded.!");
    return false;
  }
  // Cleared before showing, so one load allows one show; a second call returns false until another
  // ad has loaded.
  isFBInterstitialLoaded = false;
  return interstitialAd->Show();
}

void FacebookManager::LoadBanner(engine::GameObject* gmobj) {
  PrintLog("Loading banner ad...");
  std::string unit = ChooseUnitId(appManager.get(), "network B banner", &APPMANAGER::FacebookTestBannerId,
                                  &APPMANAGER::FacebookBannerId);
  if (unit.empty()) return;
  DestroyBannerAd();
  adView = std::make_shared<sdk::AdView>(unit, sdk::AdSize::BannerHeight50);
  if (gmobj) adView->Register(gmobj->name);
  engine::Ref<FacebookManager> self(this);
  // The view owns its callbacks, so a shared_ptr captured in them would form a cycle and keep the
  // view alive after adView is reset. The weak_ptr avoids that.
  std::weak_ptr<sdk::AdView> view = adView;
  adView->AdViewDidLoad += [view] {
    PrintLog("Banner loaded.");
    if (auto v = view.lock()) v->Show(sdk::AdPosition::Bottom);
  };
  adView->AdViewDidFailWithError += [self, view](const std::string& error) {
    PrintLog("Banner failed to load with error: " + error);
    auto* h = self.Get();
    // Compares views because a late failure may belong to a banner that has since been replaced.
    // If view 1 fails after view 2 took its place, the pointers differ and view 2 stays.
    if (h && h->adView == view.lock()) h->adView.reset();
  };
  adView->AdViewWillLogImpression += [] { PrintLog("Banner FB logged impression."); };
  adView->AdViewDidClick += [] { PrintLog("Banner FB clicked."); };
  adView->LoadAd();
}

void FacebookManager::DestroyBannerAd() {
  // The SDK object is disposed of explicitly before the reference is dropped. With no banner, both
  // steps do nothing, so LoadBanner and OnDestroy can call this without a check.
  if (adView) adView->Dispose();
  adView.reset();
}

void FacebookManager::DestoryIntertitialAds() {
  if (interstitialAd) interstitialAd->Dispose();
  interstitialAd.reset();
}

}  // namespace quib
