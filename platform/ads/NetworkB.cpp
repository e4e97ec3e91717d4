/*
 * Maps network B's calls onto the shared ad machinery: loads and shows are reported at once, and
 * their results reach the handlers at a later step. Unlike network A's banner, AdView needs a
 * separate Show after loading, and initialisation has no completion callback.
 */
#include "platform/ads/NetworkB.h"

namespace platform::ads::b {

void AudienceNetworkAds::Initialize() { AdSdk::Checked().Report({"initialize", Network::B, "", "", "", {}}); }

void AdSettings::AddTestDevice(const std::string& deviceId) {
  AdSdk::Checked().Report({"test-device", Network::B, "", "", "", {deviceId}});
}

InterstitialAd::InterstitialAd(std::string placementId)
    : FullScreenAd(Network::B, Format::Interstitial, std::move(placementId)) {}

void InterstitialAd::LoadAd() {
  // The device list is empty because test devices are reported separately, through AddTestDevice.
  StartLoad({}, [this] { Deliver("loaded", InterstitialAdDidLoad); },
            [this](const std::string& m) { Deliver("failed", InterstitialAdDidFailWithError, m); });
}

bool InterstitialAd::Show() {
  return StartShow([this] { Deliver("impression", InterstitialAdWillLogImpression); });
}

void InterstitialAd::Finish(ShowOutcome o) {
  // Closing delivers the close, then the screen goes away; a destroyed
  // screen comes without a close.
  if (o != ShowOutcome::Destroyed) Deliver("closed", InterstitialAdDidClose);
  // The close handler may have called Dispose, and Deliver does not check for that itself, so the
  // test is repeated here.
  if (!destroyed()) Deliver("destroyed", InterstitialAdActivityDestroyed);
}

AdView::AdView(std::string placementId, AdSize) : AdObject(Network::B, Format::Banner, std::move(placementId)) {}

void AdView::LoadAd() {
  Report("load");
  AdPolicy p = sdk_.Policy(network_, format_);
  Later(p.frames, [this, p] {
    if (p.fill) Deliver("loaded", AdViewDidLoad);
    else Deliver("failed", AdViewDidFailWithError, p.message);
  });
}

void AdView::Show(AdPosition) {
  if (destroyed()) return;
  Report("show");
  shown_ = true;
  // The impression follows one step later and is dropped if the view is disposed before then.
  Later(1, [this] { Deliver("impression", AdViewWillLogImpression); });
}

}  // namespace platform::ads::b
