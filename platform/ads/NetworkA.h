#pragma once
// Network A's SDK stand-in: initialisation with its adapter states, ad
// requests with test devices, the banner, the interstitial made per request
// and the one shared rewarded-video object. Only what the ad handlers use.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"

namespace platform::ads::a {

enum class AdapterState { NotReady, Ready };

class MobileAds {
 public:
  // The completion callback gets every adapter's state, a frame or more later.
  static void Initialize(std::function<void(const std::map<std::string, AdapterState>&)> done);
};

struct AdRequest {
  std::vector<std::string> testDevices;
};

enum class AdSize { Banner };
enum class AdPosition { Bottom };

class BannerView : public AdObject {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  void LoadAd(const AdRequest& request);
  void Destroy() { Kill(); }
  bool IsShown() const { return shown_ && !destroyed(); }

  Callback<> OnAdLoaded;
  Callback<const std::string&> OnAdFailedToLoad;
  Callback<> OnAdOpening, OnAdClosed, OnAdLeavingApplication;

 private:
  bool shown_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unitId);
  void LoadAd(const AdRequest& request);
  bool Show();
  void Destroy() { Kill(); }

  Callback<> OnAdLoaded;
  Callback<const std::string&> OnAdFailedToLoad;
  Callback<> OnAdOpening, OnAdClosed, OnAdLeavingApplication;

 private:
  void Finish(ShowOutcome o) override;
};

class RewardBasedVideoAd : public FullScreenAd {
 public:
  // The run's one object; every request reuses it.
  static RewardBasedVideoAd& Instance();
  void LoadAd(const AdRequest& request, const std::string& unitId);
  bool Show();

  Callback<> OnAdLoaded;
  Callback<const std::string&> OnAdFailedToLoad;
  Callback<> OnAdOpening, OnAdStarted, OnAdRewarded, OnAdClosed, OnAdLeavingApplication;

  RewardBasedVideoAd();

 private:
  void Finish(ShowOutcome o) override;
};

}  // namespace platform::ads::a
