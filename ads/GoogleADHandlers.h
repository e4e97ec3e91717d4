#pragma once
// Network A's handler: initialises the SDK, builds requests with the test
// devices, loads and shows banners, interstitials and rewarded videos, and
// turns the SDK's callbacks into events without arguments. Lives on a child
// of the ad manager for the whole run.

#include <memory>

#include "ads/AdNetworkHandler.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "platform/ads/NetworkA.h"
#include "shell/APPMANAGER.h"

namespace quib {

class GoogleADHandlers : public engine::Component, public AdNetworkHandler {
  QUIB_COMPONENT(GoogleADHandlers)

 public:
  engine::AssetPtr<APPMANAGER> appManager;
  std::shared_ptr<platform::ads::a::BannerView> bannerView;
  std::shared_ptr<platform::ads::a::InterstitialAd> interstitial;
  platform::ads::a::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  bool isInterstitialLoaded = false;
  bool isRewardAdLoaded = false;
  bool isGoogleInitilzied = false;

  engine::Event<> onRewardAdLoaded, onRewardAdFailedToLoad, onRewardAdClosed;
  engine::Event<> OnInterAdLoaded, OnInterAdClosed, OnInterAdFailedToLoad;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;

  void InitilizeData();
  platform::ads::a::AdRequest GetAdRequest() const;
  void RequestBanner(platform::ads::a::AdSize adSize);
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  bool ShowInterstitial();
  bool ShowRewardAd();
  void DestoryBannerAds();
  void DestoryIntertitialAds();

  engine::Event<>& RewardAdLoadedEvent() override { return onRewardAdLoaded; }
  engine::Event<>& RewardAdFailedEvent() override { return onRewardAdFailedToLoad; }
  void LoadBanner() override { RequestBanner(platform::ads::a::AdSize::Banner); }
  void DestroyBanner() override { DestoryBannerAds(); }
  void LoadRewarded() override { RequestRewardBasedVideo(); }
  bool ShowRewarded() override { return ShowRewardAd(); }

 private:
  void OnRewarded();
  bool rewardCallbacksAttached_ = false;
  // A watched video whose reward comes after its close: the manager's reward
  // handlers were dropped at the close and still owe this one reward.
  bool closedBeforeReward_ = false;
  bool rewardedThisShow_ = false;
  bool lateUnlock_ = false, lateWatermark_ = false;
};

}  // namespace quib
