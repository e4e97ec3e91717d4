#pragma once
// What the ad manager asks of one ad network, whichever its ad type names:
// banners, the rewarded ad and its four events. Both network handlers
// implement it; tests put a recording one in their place.

#include "engine/core/Event.h"

namespace quib {

class AdNetworkHandler {
 public:
  virtual ~AdNetworkHandler() = default;

  // The user earned the reward (network A: its rewarded video rewards;
  // network B: its full-screen ad closes).
  engine::Event<> DoRewardByUnlockingEffect;
  engine::Event<> DoRewardToUserWaterMark;
  virtual engine::Event<>& RewardAdLoadedEvent() = 0;
  virtual engine::Event<>& RewardAdFailedEvent() = 0;

  virtual void LoadBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void LoadRewarded() = 0;
  virtual bool ShowRewarded() = 0;
};

}  // namespace quib
