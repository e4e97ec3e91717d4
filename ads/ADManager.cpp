/*
 * Sends banner, rewarded and interstitial requests to one of two network handlers, chosen by
 * aDType, and carries out the reward when a handler reports one. Start creates the handlers from
 * their prefabs. Banner and rewarded requests find theirs through Handler, which honours a
 * substitute, while interstitials go straight to googleHanlder or fbAd, whose events are relayed
 * to this manager's own. A reward event leads to RewardToUserByUnlockAnEffect, which reads the
 * pending ids in ExportController, runs the steps that other components registered, and then
 * clears the ids.
 */
#include "ads/ADManager.h"

#include "ads/FacebookManager.h"
#include "ads/GoogleADHandlers.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Run.h"
#include "engine/core/SurvivingInstance.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

// Claimed in Awake. The network handlers read it inside ad callbacks and test it for null there,
// since a callback can come when no manager is alive.
engine::Ref<ADManager> ADManager::Instance;

namespace {

// Wording for the log line in RunReward. The switch has no default, so a compiler can warn when a
// new action lacks a case; the final return covers values outside the enum.
const char* ActionName(RewardAction a) {
  switch (a) {
    case RewardAction::UnlockTemplate: return "template unlock";
    case RewardAction::SelectTemplate: return "template selection";
    case RewardAction::UnlockTransition: return "transition unlock";
    case RewardAction::ApplyTransition: return "transition preview";
    case RewardAction::UnlockTheme: return "theme unlock";
    case RewardAction::ApplyTheme: return "theme preview";
    case RewardAction::HideWaterMarkButton: return "watermark button";
  }
  return "?";
}

// A request with no handler goes nowhere; the engine log says so.
void NoHandler(const char* what) {
  engine::Log::Write(std::string("ADManager: no ad network handler: ") + what + " not requested");
}

}  // namespace

void ADManager::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "aDType", aDType);
  engine::Field(v, "googleAds", googleAds);
  engine::Field(v, "faceBookAds", faceBookAds);
}

void ADManager::RuntimeState(engine::FieldVisitor& v) {
  engine::Field(v, "googleHanlder", googleHanlder);
  engine::Field(v, "fbAd", fbAd);
  engine::HandlerCount(v, "OnInterAdClosed", OnInterAdClosed);
  engine::HandlerCount(v, "OnInterAdFailedToLoad", OnInterAdFailedToLoad);
  engine::HandlerCount(v, "OnInterAdLoaded", OnInterAdLoaded);
}

void ADManager::Awake() {
  // Registration depends on the claim, so a later copy that loses it does not take the first one's
  // place as the registered AdNetwork.
  if (engine::ClaimSurvivingInstance(this, Instance)) AdNetwork::Register(this);
}

void ADManager::Start() {
  // When the application is not hosted, neither handler is created here, so banner and rewarded
  // requests end in NoHandler unless UseHandler has supplied a substitute.
  if (!engine::Application::IsHosted()) return;
  auto& run = engine::Engine::Get();
  if (googleAds && googleAds->root)
    googleHanlder = run.Instantiate(*googleAds->root, &transform())->GetComponent<GoogleADHandlers>();
  if (faceBookAds && faceBookAds->root)
    fbAd = run.Instantiate(*faceBookAds->root, &transform())->GetComponent<FacebookManager>();
  // The Google handler gets its rewarded video object in InitilizeData and throws on a rewarded
  // video request without it, so this runs at start and not at the first request.
  if (auto* a = googleHanlder.Get()) a->InitilizeData();
  if (auto* b = fbAd.Get()) b->InitilizeData();
}

std::string ADManager::AdTypeName() const { return ADTypeName(aDType); }

// Replaces the type loaded with the component by the run's choice; until this is called, the
// component's own value decides the routing.
void ADManager::UseLaunchNetwork() { aDType = engine::Run::Current().State<LaunchAdNetwork>().type; }

AdNetworkHandler* ADManager::Handler(ADType type) const {
  // A substitute whose component is gone yields null from its Ref, and the lookup falls through to
  // the network's own handler. The dynamic_cast crosses from Component to AdNetworkHandler, two
  // unrelated bases.
  if (auto it = handlers_.find(type); it != handlers_.end())
    if (auto* c = it->second.Get()) return dynamic_cast<AdNetworkHandler*>(c);
  if (type == ADType::Google) return googleHanlder.Get();
  return fbAd.Get();
}

void ADManager::UseHandler(ADType type, engine::Component* handler) {
  // The check comes before the map is touched, so a refused component leaves the earlier
  // substitute in place.
  if (handler && !dynamic_cast<AdNetworkHandler*>(handler))
    throw engine::ArgumentError("ADManager: that component is no ad network handler");
  if (handler) handlers_[type] = engine::Ref<engine::Component>(handler);
  else handlers_.erase(type);
}

void ADManager::RegisterReward(RewardAction action, engine::Component* owner, std::function<void(int)> step) {
  // There is one slot for each action: registering the same action again replaces the earlier
  // owner and step.
  rewards_[action] = {engine::Ref<engine::Component>(owner), std::move(step)};
}

void ADManager::RunReward(RewardAction action, int id) {
  auto it = rewards_.find(action);
  // The owner is tested before the step runs, because the step may use an owner that a scene
  // change has destroyed. A missing step is logged and not thrown, so the caller still goes on to
  // its next step and its cleanup.
  if (it == rewards_.end() || !it->second.owner) {
    engine::Log::Write(std::string("ADManager: no ") + ActionName(action) + " in this scene; id " + std::to_string(id) +
                       " left as it is");
    return;
  }
  it->second.step(id);
}

// The manager and the member pointer together are the subscription's identity. Remove and Contains
// are called with the same pair, which a lambda alone could not provide because lambdas cannot be
// compared.
void ADManager::SubscribeRewardToUser(engine::Event<>& e) {
  e.Add(this, &ADManager::RewardToUserByUnlockAnEffect, [self = engine::Ref<ADManager>(this)] {
    self->RewardToUserByUnlockAnEffect();
  });
}

void ADManager::SubscribeRemoveWaterMark(engine::Event<>& e) {
  e.Add(this, &ADManager::RemoveWaterMark, [self = engine::Ref<ADManager>(this)] { self->RemoveWaterMark(); });
}

void ADManager::LoadBannerAds() {
  if (aDType == ADType::Facebook) LoadFBBannerAd();
  else LoadGoogleBanner();
}

void ADManager::DestoryBannerAds() {
  try {
    // Both networks: a banner may be up from before the type changed.
    for (ADType t : {ADType::Google, ADType::Facebook})
      if (auto* h = Handler(t)) h->DestroyBanner();
  } catch (const std::exception& e) {
    PrintLog(e.what());
  }
}

// Exceptions from the handler reach the caller here, whereas ShowRewardAds turns them into false.
void ADManager::LoadRewardAd() {
  PrintLog(std::string(" Requesting for reward ad.! ") + ADTypeName(aDType));
  auto* h = Current();
  if (!h) return NoHandler("rewarded ad");
  h->LoadRewarded();
}

bool ADManager::ShowRewardAds() {
  try {
    auto* h = Current();
    if (!h) {
      NoHandler("rewarded ad show");
      return false;
    }
    PrintLog(aDType == ADType::Facebook ? "Load facebook reward ~INETER ad" : "Load google reward ad");
    return h->ShowRewarded();
  } catch (const std::exception& e) {
    PrintLog("Exception show reward Ad " + std::string(e.what()));
    return false;
  }
}

void ADManager::AttachRelays(engine::Event<>& closed, engine::Event<>& failed, engine::Event<>& loaded) {
  // Once each: a subscriber hears each event of its request once.
  if (!closed.Contains(this, &ADManager::OnInterClosed))
    closed.Add(this, &ADManager::OnInterClosed, [this] { OnInterClosed(); });
  if (!failed.Contains(this, &ADManager::OnInterFailedToLoad))
    failed.Add(this, &ADManager::OnInterFailedToLoad, [this] { OnInterFailedToLoad(); });
  if (!loaded.Contains(this, &ADManager::OnInterAdvertisLoaded))
    loaded.Add(this, &ADManager::OnInterAdvertisLoaded, [this] { OnInterAdvertisLoaded(); });
}

void ADManager::LoadFBInterAd() {
  auto* b = fbAd.Get();
  if (!b) return NoHandler("network B interstitial");
  // Relays go on before the load starts, so a callback that arrives during the load is already
  // heard.
  AttachRelays(b->onInterstitialAdClosed, b->onInterstitialAdFailedToLoad, b->onInterstitialAdLoaded);
  b->LoadInterstitial(&gameObject());
}

// Asks network B whatever aDType says, unlike ShowInterstitialAD, which follows the type.
bool ADManager::ShowFBInterAd() {
  auto* b = fbAd.Get();
  if (!b || !b->isFBInterstitialLoaded) return false;
  PrintLog("Load facebook reward ~INETER ad");
  return b->ShowInterstitial();
}

void ADManager::LoadFBBannerAd() {
  auto* h = Handler(ADType::Facebook);
  if (!h) return NoHandler("network B banner");
  h->LoadBanner();
}

void ADManager::LoadGoogleBanner() {
  PrintLog("Loading Banner.!");
  auto* h = Handler(ADType::Google);
  if (!h) return NoHandler("network A banner");
  h->LoadBanner();
}

// Picks the reward from the pending ids, where 0 means none and a theme id takes precedence over a
// template id. The theme field carries two kinds of item: 12 runs the transition steps with id 12,
// while 51 runs the theme steps with id 51. The unlock step runs before the step that selects or
// previews the item.
void ADManager::RewardToUserByUnlockAnEffect() {
  PrintLog("Rewarding to user.!");
  auto* ec = ExportController::instance.Get();
  if (!ec) {
    engine::Log::Write("ADManager: no selection state; nothing to reward");
    return;
  }
  if (ec->themeToUnlock == 0) {
    if (ec->lyricTemplateToUnlock == 0) return;
    // The local copy gives both steps the same id even if the first one changes the pending field.
    int id = ec->lyricTemplateToUnlock;
    RunReward(RewardAction::UnlockTemplate, id);
    RunReward(RewardAction::SelectTemplate, id);
  } else if (ec->themeToUnlock <= 50) {
    int id = ec->themeToUnlock;
    RunReward(RewardAction::UnlockTransition, id);
    RunReward(RewardAction::ApplyTransition, id);
  } else {
    int id = ec->themeToUnlock;
    RunReward(RewardAction::UnlockTheme, id);
    RunReward(RewardAction::ApplyTheme, id);
  }
  RemoveRewardSubscriber();
}

// Zeroing both ids keeps a later reward from unlocking the same item again. When the reward came
// through DoRewardByUnlockingEffect, the subscription is removed while that event is still being
// raised.
void ADManager::RemoveRewardSubscriber() {
  if (auto* ec = ExportController::instance.Get()) {
    ec->themeToUnlock = 0;
    ec->lyricTemplateToUnlock = 0;
  }
  if (auto* h = Current()) UnsubscribeRewardToUser(h->DoRewardByUnlockingEffect);
}

void ADManager::RemoveWaterMark() {
  RunReward(RewardAction::HideWaterMarkButton, 0);
  // Set even when no button step is registered, since RunReward then only logs and returns.
  if (auto* ec = ExportController::instance.Get()) ec->shouldRemoveWatermark = true;
  if (!engine::Application::IsHosted()) return;
  // Off both networks: on B every later interstitial close raises it again.
  for (ADType t : {ADType::Google, ADType::Facebook})
    if (auto* h = Handler(t)) UnsubscribeRemoveWaterMark(h->DoRewardToUserWaterMark);
}

void ADManager::LoadInterstitialAd() {
  try {
    if (aDType == ADType::Facebook) {
      PrintLog("Loading facebook interstitial ad...");
      LoadFBInterAd();
    } else {
      PrintLog("Loading google interstitial ad...");
      LoadGoogleInterstitialAd();
    }
  } catch (const std::exception& e) {
    PrintLog("Exception Load Intertitial Ad " + std::string(e.what()));
  }
}

void ADManager::LoadGoogleInterstitialAd() {
  PrintLog("Called LoadGoogleInterstitialAd() ");
  auto* a = googleHanlder.Get();
  if (!a) return NoHandler("network A interstitial");
  AttachRelays(a->OnInterAdClosed, a->OnInterAdFailedToLoad, a->OnInterAdLoaded);
  a->RequestInterstitial();
}

// False covers a missing handler, an ad that is not loaded and a caught exception alike. The
// handlers are used directly, so a substitute from UseHandler is not consulted.
bool ADManager::ShowInterstitialAD() {
  try {
    const bool facebook = aDType == ADType::Facebook;
    bool shown = false;
    if (facebook) {
      if (auto* b = fbAd.Get()) shown = b->ShowInterstitial();
    } else if (auto* a = googleHanlder.Get()) {
      shown = a->ShowInterstitial();
    }
    if (shown) PrintLog(facebook ? "Load facebook inter ad" : "Load google inter ad");
    else PrintLog(facebook ? "interstitial not loaded Facebook" : "interstitial not loaded Google");
    return shown;
  } catch (const std::exception& e) {
    PrintLog("Exception show Intertitial Ad " + std::string(e.what()));
    return false;
  }
}

// Any value other than Facebook reads as Google, the same fallback that LoadBannerAds and
// LoadInterstitialAd use.
const char* ADTypeName(ADType t) { return t == ADType::Facebook ? "Facebook" : "Google"; }

void RegisterAdsTypes() {
  engine::TypeRegistry::RegisterComponent<ADManager>();
  engine::TypeRegistry::RegisterComponent<GoogleADHandlers>();
  engine::TypeRegistry::RegisterComponent<FacebookManager>();
}

}  // namespace quib
