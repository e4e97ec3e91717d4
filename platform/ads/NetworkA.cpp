/*
 * Turns network A's calls into SDK reports and delayed callbacks. The full-screen ads pass their
 * handlers to StartLoad and StartShow and define in Finish what an ending delivers, while the
 * banner schedules its own load result. The rewarded video is one object kept by the current
 * AdSdk, so its handlers stay attached from one request to the next.
 */
#include "platform/ads/NetworkA.h"

namespace platform::ads::a {

void MobileAds::Initialize(std::function<void(const std::map<std::string, AdapterState>&)> done) {
  AdSdk& sdk = AdSdk::Checked();
  sdk.Report({"initialize", Network::A, "", "", "", {}});
  sdk.Later(1, sdk.Lifetime(), [done] {
    done({{"com.network.a.MobileAds", AdapterState::Ready}});
  });
}

BannerView::BannerView(std::string unitId, AdSize, AdPosition) : AdObject(Network::A, Format::Banner, std::move(unitId)) {}

void BannerView::LoadAd(const AdRequest& request) {
  Report("load", {}, request.testDevices);
  AdPolicy p = sdk_.Policy(network_, format_);
  // Each call queues its own result, with no joining of requests: two loads before a delivery give
  // two callbacks.
  Later(p.frames, [this, p] {
    if (!p.fill) return Deliver("failed", OnAdFailedToLoad, p.message);
    shown_ = true;  // a loaded banner shows at its position
    Deliver("loaded", OnAdLoaded);
  });
}

InterstitialAd::InterstitialAd(std::string unitId) : FullScreenAd(Network::A, Format::Interstitial, std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest& request) {
  StartLoad(request.testDevices, [this] { Deliver("loaded", OnAdLoaded); },
            [this](const std::string& m) { Deliver("failed", OnAdFailedToLoad, m); });
}

bool InterstitialAd::Show() {
  return StartShow([this] { Deliver("opening", OnAdOpening); });
}

void InterstitialAd::Finish(ShowOutcome) { Deliver("closed", OnAdClosed); }

RewardBasedVideoAd::RewardBasedVideoAd() : FullScreenAd(Network::A, Format::Rewarded, "") {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  auto& slot = AdSdk::Checked().SharedSlot("A.rewarded");
  // The slot belongs to the current AdSdk, so a new SDK starts with a fresh object and no
  // handlers.
  if (!slot) slot = std::make_shared<RewardBasedVideoAd>();
  return *static_cast<RewardBasedVideoAd*>(slot.get());
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& unitId) {
  // A request under way keeps its unit: loading "u2" while "u1" is pending still reports "u1".
  if (!loading_) unit_ = unitId;
  StartLoad(request.testDevices, [this] { Deliver("loaded", OnAdLoaded); },
            [this](const std::string& m) { Deliver("failed", OnAdFailedToLoad, m); });
}

bool RewardBasedVideoAd::Show() {
  return StartShow([this] {
    Deliver("opening", OnAdOpening);
    Deliver("started", OnAdStarted);
  });
}

// Watched gives rewarded then closed, LateReward gives closed then rewarded, both within one step;
// other outcomes give closed alone.
void RewardBasedVideoAd::Finish(ShowOutcome o) {
  // A reward only for a watched ad; some networks send it after the close.
  if (o == ShowOutcome::Watched) Deliver("rewarded", OnAdRewarded);
  Deliver("closed", OnAdClosed);
  if (o == ShowOutcome::LateReward) Deliver("rewarded", OnAdRewarded);
}

}  // namespace platform::ads::a
