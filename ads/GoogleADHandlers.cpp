/*
 * Runs network A's banner, interstitial and rewarded video, and passes the SDK's callbacks on as
 * engine events. Banners and interstitials are made anew for each request, while the rewarded
 * video is one shared SDK object that InitilizeData fetches and whose callbacks are attached once.
 * The reward callback may come before or after the close callback. rewardedThisShow_,
 * closedBeforeReward_ and the two late flags carry state between them, so that the manager's
 * reward is paid in either order.
 */
#include "ads/GoogleADHandlers.h"

#include "ads/ADManager.h"
#include "ads/AdUnitIds.h"
#include "engine/core/Log.h"
#include "shell/LoggerHelper.h"

namespace quib {

namespace sdk = platform::ads::a;

void GoogleADHandlers::Fields(engine::FieldVisitor& v) { engine::Field(v, "appManager", appManager); }

void GoogleADHandlers::RuntimeState(engine::FieldVisitor& v) {
  engine::Field(v, "isInterstitialLoaded", isInterstitialLoaded);
  engine::Field(v, "isRewardAdLoaded", isRewardAdLoaded);
  engine::Field(v, "isGoogleInitilzied", isGoogleInitilzied);
  bool banner = bannerView && bannerView->IsShown();
  engine::Field(v, "bannerView", banner);
  engine::HandlerCount(v, "DoRewardByUnlockingEffect", DoRewardByUnlockingEffect);
  engine::HandlerCount(v, "DoRewardToUserWaterMark", DoRewardToUserWaterMark);
  engine::HandlerCount(v, "onRewardAdLoaded", onRewardAdLoaded);
  engine::HandlerCount(v, "onRewardAdFailedToLoad", onRewardAdFailedToLoad);
  engine::HandlerCount(v, "onRewardAdClosed", onRewardAdClosed);
  engine::HandlerCount(v, "OnInterAdLoaded", OnInterAdLoaded);
  engine::HandlerCount(v, "OnInterAdClosed", OnInterAdClosed);
  engine::HandlerCount(v, "OnInterAdFailedToLoad", OnInterAdFailedToLoad);
}

void GoogleADHandlers::OnDestroy() {
  // The SDK's objects must not call into a handler that is gone.
  DestoryBannerAds();
  DestoryIntertitialAds();
}

void GoogleADHandlers::InitilizeData() {
  engine::Ref<GoogleADHandlers> self(this);
  // The callback may come after this component is destroyed, so it holds a Ref and tests it before
  // use.
  sdk::MobileAds::Initialize([self](const std::map<std::string, sdk::AdapterState>& states) {
    auto* h = self.Get();
    if (!h) return;
    // One named adapter in the Ready state is enough: with one ready and another not, the flag is
    // still set.
    for (auto& [name, state] : states)
      if (!name.empty() && state == sdk::AdapterState::Ready) h->isGoogleInitilzied = true;
  });
  // Fetched at once, without waiting for the initialisation callback. RequestRewardBasedVideo
  // throws while this pointer is null.
  rewardBasedVideo = &sdk::RewardBasedVideoAd::Instance();
}

sdk::AdRequest GoogleADHandlers::GetAdRequest() const {
  sdk::AdRequest r;
  if (appManager) r.testDevices = appManager->testGoogleDeviceId;
  return r;
}

void GoogleADHandlers::RequestBanner(sdk::AdSize adSize) {
  // The old banner goes before the unit id is looked up, so a request without an id leaves no
  // banner. RequestInterstitial does the opposite and keeps its old ad in that case.
  DestoryBannerAds();
  PrintLog("Google Banner Loading...");
  std::string unit = ChooseUnitId(appManager.get(), "network A banner", &APPMANAGER::GoogleTestBannerId,
                                  &APPMANAGER::GoogleBannerId);
  if (unit.empty()) return;
  bannerView = std::make_shared<sdk::BannerView>(unit, adSize, sdk::AdPosition::Bottom);
  bannerView->LoadAd(GetAdRequest());
  bannerView->OnAdLoaded += [] { PrintLog("Loaded google banner"); };
  bannerView->OnAdFailedToLoad += [](const std::string& m) { PrintLog("Failed to load google banner ads.! " + m); };
  bannerView->OnAdOpening += [] {};
  bannerView->OnAdClosed += [] {};
  bannerView->OnAdLeavingApplication += [] {};
}

void GoogleADHandlers::RequestInterstitial() {
  PrintLog(" Loading google inter ad...");
  std::string unit = ChooseUnitId(appManager.get(), "network A interstitial", &APPMANAGER::GoogleTestInterId,
                                  &APPMANAGER::GoogleInterId);
  if (unit.empty()) return;
  // The last request's ad goes, so its callbacks cannot answer this one.
  DestoryIntertitialAds();
  interstitial = std::make_shared<sdk::InterstitialAd>(unit);
  engine::Ref<GoogleADHandlers> self(this);
  interstitial->OnAdLoaded += [self] {
    engine::Log::Write(" Interstitial HandleAdLoaded event received");
    if (auto* h = self.Get()) {
      h->isInterstitialLoaded = true;
      h->OnInterAdLoaded.Raise();
    }
  };
  interstitial->OnAdFailedToLoad += [self](const std::string& m) {
    engine::Log::Write("HandleFailedToReceiveAd event received with message: " + m);
    if (auto* h = self.Get()) {
      h->isInterstitialLoaded = false;
      h->OnInterAdFailedToLoad.Raise();
    }
  };
  interstitial->OnAdOpening += [] { engine::Log::Write("HandleAdOpened event received"); };
  interstitial->OnAdClosed += [self] {
    if (auto* h = self.Get()) {
      h->isInterstitialLoaded = false;
      h->OnInterAdClosed.Raise();
    }
  };
  interstitial->OnAdLeavingApplication += [] { engine::Log::Write("HandleAdLeavingApplication event received"); };
  // Loading starts only after the callbacks are attached, so an early answer is not missed.
  interstitial->LoadAd(GetAdRequest());
}

void GoogleADHandlers::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) throw engine::EngineError("GoogleADHandlers: InitilizeData has not run", "NullReferenceException");
  std::string unit = ChooseUnitId(appManager.get(), "network A rewarded video", &APPMANAGER::GoogleTestRewardId,
                                  &APPMANAGER::GoogleRewardId);
  if (unit.empty()) return;
  // A new load gives up a reward still owed from the last ad, so a very late reward callback does
  // not take the late path in OnRewarded.
  closedBeforeReward_ = false;
  rewardBasedVideo->LoadAd(GetAdRequest(), unit);
  // The object is the run's one: its callbacks are attached once, so each
  // event is heard once per request.
  if (rewardCallbacksAttached_) return;
  rewardCallbacksAttached_ = true;
  engine::Ref<GoogleADHandlers> self(this);
  rewardBasedVideo->OnAdLoaded += [self] {
    if (auto* h = self.Get()) {
      h->isRewardAdLoaded = true;
      h->onRewardAdLoaded.Raise();
    }
    engine::Log::Write("HandleRewardedAdLoaded event received");
  };
  rewardBasedVideo->OnAdFailedToLoad += [self](const std::string& m) {
    if (auto* h = self.Get()) {
      h->isRewardAdLoaded = false;
      h->onRewardAdFailedToLoad.Raise();
    }
    engine::Log::Write("HandleRewardedAdFailedToLoad event received with message: " + m);
  };
  rewardBasedVideo->OnAdOpening += [] {};
  rewardBasedVideo->OnAdStarted += [] {};
  rewardBasedVideo->OnAdRewarded += [self] {
    if (auto* h = self.Get()) h->OnRewarded();
  };
  rewardBasedVideo->OnAdClosed += [self] {
    engine::Log::Write("HandleRewardedAdClosed event received");
    auto* h = self.Get();
    if (!h) return;
    h->onRewardAdClosed.Raise();
    h->isRewardAdLoaded = false;
    // A reward never outlives its ad; one still owed after the close is
    // paid once if it comes (OnRewarded).
    if (auto* m = ADManager::Instance.Get()) {
      // Reached with no reward yet, so the close came first or the user left early. The
      // subscriptions are about to be removed, so the flags record which ones existed. If only the
      // unlock was subscribed, lateUnlock_ becomes true and lateWatermark_ false, and a reward
      // that follows runs the unlock alone. If none follows, the flags have no effect.
      if (!h->rewardedThisShow_) {
        h->closedBeforeReward_ = true;
        h->lateWatermark_ = h->DoRewardToUserWaterMark.Contains(m, &ADManager::RemoveWaterMark);
        h->lateUnlock_ = h->DoRewardByUnlockingEffect.Contains(m, &ADManager::RewardToUserByUnlockAnEffect);
      }
      // Removed after every close while a manager exists, paid or not, so an unused subscription
      // cannot be triggered by a later ad.
      m->UnsubscribeRemoveWaterMark(h->DoRewardToUserWaterMark);
      m->UnsubscribeRewardToUser(h->DoRewardByUnlockingEffect);
    }
  };
  rewardBasedVideo->OnAdLeavingApplication += [] { engine::Log::Write("HandleAdLeftApplication event received"); };
}

// In the usual order the ad is still open, the two events reach the manager's handlers, and the
// method returns at the closedBeforeReward_ test. After an early close those handlers are already
// off the events, so the manager is called directly instead, according to the late flags.
void GoogleADHandlers::OnRewarded() {
  PrintLog("User is rewarded.!");
  rewardedThisShow_ = true;
  DoRewardByUnlockingEffect.Raise();
  DoRewardToUserWaterMark.Raise();
  if (!closedBeforeReward_) return;
  // Cleared before paying, so a repeated reward callback finds nothing owed.
  closedBeforeReward_ = false;
  auto* m = ADManager::Instance.Get();
  if (!m) return;
  // Works from the ids pending in ExportController at this moment, not from ids saved at the
  // close; if both are 0 by then, nothing is unlocked.
  if (lateUnlock_) m->RewardToUserByUnlockAnEffect();
  if (lateWatermark_) m->RemoveWaterMark();
  lateUnlock_ = lateWatermark_ = false;
}

bool GoogleADHandlers::ShowInterstitial() {
  // The SDK object itself is asked; isInterstitialLoaded only mirrors the callbacks for
  // RuntimeState.
  if (!interstitial || !interstitial->IsLoaded()) {
    PrintLog("Interstital ad is not loaded.!");
    return false;
  }
  PrintLog("Interstital ad is loaded.!");
  return interstitial->Show();
}

bool GoogleADHandlers::ShowRewardAd() {
  if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) return false;
  // Both flags describe a single show. A rewardedThisShow_ left true from the previous ad would
  // make a close that comes first look already paid, and the late reward would be lost. Clearing
  // closedBeforeReward_ drops what an earlier ad still owed.
  rewardedThisShow_ = false;
  closedBeforeReward_ = false;
  return rewardBasedVideo->Show();
}

void GoogleADHandlers::DestoryBannerAds() {
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

// Does nothing when no interstitial exists, so it can run before the first request and again from
// OnDestroy.
void GoogleADHandlers::DestoryIntertitialAds() {
  if (interstitial) interstitial->Destroy();
  interstitial.reset();
}

}  // namespace quib
