#pragma once
// Network B's handler: initialises the SDK, loads and shows interstitials and
// banners, and turns the SDK's callbacks into events without arguments. Its
// interstitial also serves as the rewarded ad: its close is the reward.
// Survives scene changes; disposes of its ads when destroyed.

#include <memory>

#include "ads/AdNetworkHandler.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "platform/ads/NetworkB.h"
#include "shell/APPMANAGER.h"

namespace quib {

class FacebookManager : public engine::Component, public AdNetworkHandler {
  QUIB_COMPONENT(FacebookManager)

 public:
  static engine::Ref<FacebookManager> Instance;

  engine::AssetPtr<APPMANAGER> appManager;
  std::shared_ptr<platform::ads::b::AdView> adView;
  std::shared_ptr<platform::ads::b::InterstitialAd> interstitialAd;
  bool didClose = false;
  bool isFBInterstitialLoaded = false;

  engine::Event<> onInterstitialAdLoaded, onInterstitialAdFailedToLoad, onInterstitialAdClosed;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void InitilizeData();
  void LoadInterstitial(engine::GameObject* gmobj);
  bool ShowInterstitial();
  void LoadBanner(engine::GameObject* gmobj);
  void DestroyBannerAd();
  void DestoryIntertitialAds();

  engine::Event<>& RewardAdLoadedEvent() override { return onInterstitialAdLoaded; }
  engine::Event<>& RewardAdFailedEvent() override { return onInterstitialAdFailedToLoad; }
  void LoadBanner() override { LoadBanner(&gameObject()); }
  void DestroyBanner() override { DestroyBannerAd(); }
  void LoadRewarded() override { LoadInterstitial(&gameObject()); }
  bool ShowRewarded() override { return ShowInterstitial(); }
};

}  // namespace quib
