#pragma once
// The one entry point for advertising: routes banner, rewarded and
// interstitial requests to the network its ad type names, relays the
// interstitial events, and turns a watched rewarded ad into its reward.
// Survives scene changes; a later copy destroys itself so the first keeps its
// choice. What a reward unlocks lives in higher folders, which register their
// actions here at their Awake.

#include <functional>
#include <map>

#include "ads/AdNetworkHandler.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneFile.h"
#include "shell/AdNetwork.h"

namespace quib {

enum class ADType { Google = 0, Facebook = 1 };

}  // namespace quib

template <>
struct engine::EnumTraits<quib::ADType> {
  static EnumNames Names() {
    static const char* const names[] = {"Google", "Facebook"};
    return {names, 2};
  }
};

namespace quib {

class GoogleADHandlers;
class FacebookManager;

// The network the launch chooses for banners and rewarded ads, a setting of
// the run: Google unless the front end names the other.
struct LaunchAdNetwork {
  ADType type = ADType::Google;
};

// The steps of a reward that belong to higher folders.
enum class RewardAction {
  UnlockTemplate,     // the template unlock (by unique id)
  SelectTemplate,     // the strip loads that template
  UnlockTransition,   // the transition's unlock
  ApplyTransition,    // the preview shows it
  UnlockTheme,
  ApplyTheme,
  HideWaterMarkButton,
};

class ADManager : public engine::Component, public AdNetwork {
  QUIB_COMPONENT(ADManager)

 public:
  static engine::Ref<ADManager> Instance;
  ADType aDType = ADType::Google;
  engine::AssetPtr<engine::PrefabAsset> googleAds;
  engine::AssetPtr<engine::PrefabAsset> faceBookAds;
  engine::Ref<GoogleADHandlers> googleHanlder;
  engine::Ref<FacebookManager> fbAd;
  engine::Event<> OnInterAdClosed, OnInterAdFailedToLoad, OnInterAdLoaded;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  std::string AdTypeName() const override;
  void UseLaunchNetwork() override;

  void LoadBannerAds();
  void DestoryBannerAds();
  void LoadRewardAd();
  bool ShowRewardAds();
  void LoadFBInterAd();
  bool ShowFBInterAd();
  void LoadFBBannerAd();
  void LoadGoogleBanner();
  void RewardToUserByUnlockAnEffect();
  void RemoveRewardSubscriber();
  void RemoveWaterMark();
  void LoadInterstitialAd();
  void LoadGoogleInterstitialAd();
  bool ShowInterstitialAD();

  void OnInterClosed() { OnInterAdClosed.Raise(); }
  void OnInterFailedToLoad() { OnInterAdFailedToLoad.Raise(); }
  void OnInterAdvertisLoaded() { OnInterAdLoaded.Raise(); }

  // The handler of a network: the one put in its place, else the one made at
  // start; null when none exists (off the device).
  AdNetworkHandler* Handler(ADType type) const;
  AdNetworkHandler* Current() const { return Handler(aDType); }
  // Puts `handler` (a component implementing AdNetworkHandler) in place of a
  // network's own; null puts the network's own back.
  void UseHandler(ADType type, engine::Component* handler);

  // A higher folder's step of the reward; lasts while `owner` lives.
  void RegisterReward(RewardAction action, engine::Component* owner, std::function<void(int)> step);

  // Adds or removes one of this manager's own reward handlers on an event,
  // by the same identity everywhere.
  void SubscribeRewardToUser(engine::Event<>& e);
  void SubscribeRemoveWaterMark(engine::Event<>& e);
  void UnsubscribeRewardToUser(engine::Event<>& e) { e.Remove(this, &ADManager::RewardToUserByUnlockAnEffect); }
  void UnsubscribeRemoveWaterMark(engine::Event<>& e) { e.Remove(this, &ADManager::RemoveWaterMark); }

 private:
  void RunReward(RewardAction action, int id);
  void AttachRelays(engine::Event<>& closed, engine::Event<>& failed, engine::Event<>& loaded);
  std::map<ADType, engine::Ref<engine::Component>> handlers_;
  struct Registered {
    engine::Ref<engine::Component> owner;
    std::function<void(int)> step;
  };
  std::map<RewardAction, Registered> rewards_;
};

const char* ADTypeName(ADType t);

void RegisterAdsTypes();

}  // namespace quib
