// What lies over the preview: the overlay layer's button, and the
// remove-watermark pop-up, which suspends the play-state tracking while it is
// open; cancelling drops the flow's ad subscriptions on the device.

#include "ads/ADManager.h"
#include "editor/LayerManagement.h"
#include "editor/SettingController.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace quib {

void SettingController::OverlayMethods(engine::MethodTable& t) {
  t.Method("OnLayerButtonClicked", [this] { OnLayerButtonClicked(); });
  t.Method("OnRemoveWaterMarkClick", [this] { OnRemoveWaterMarkClick(); });
  t.Method("OnCancelWatermarkClick", [this] { OnCancelWatermarkClick(); });
}

void SettingController::RegisterWatermarkReward() {
  auto* ads = ADManager::Instance.Get();
  if (!ads) return;
  engine::Ref<SettingController> self(this);
  ads->RegisterReward(RewardAction::HideWaterMarkButton, this, [self](int) { self->waterMarkButton->SetActive(false); });
}

void SettingController::OnLayerButtonClicked() { LayerManagement::instance->OnLayerButtonClicked(); }

void SettingController::OnRemoveWaterMarkClick() {
  isInteruppt = true;
  PopUpShowHide(PopUpDetails::Of(waterMarkPanel), true, false);
}

void SettingController::OnCancelWatermarkClick() {
  engine::Log::Write("OnCancelWatermarkClick");
  isInteruppt = false;
  PopUpShowHide(PopUpDetails::Of(waterMarkPanel), false, false);
  if (!engine::Application::IsHosted()) return;
  auto& ads = *ADManager::Instance;
  auto* network = ads.Current();
  if (!network) return;
  ads.UnsubscribeRemoveWaterMark(network->DoRewardToUserWaterMark);
  network->RewardAdLoadedEvent().Remove(this, &SettingController::OnRewardAdLoaded);
  network->RewardAdFailedEvent().Remove(this, &SettingController::OnRewardAdFailedToLoad);
  // The failed-ad reward too: left behind, a later failed ad would remove the watermark for free.
  network->RewardAdFailedEvent().Remove(this, &SettingController::RewardByRemoveWatermark);
}

}  // namespace quib
