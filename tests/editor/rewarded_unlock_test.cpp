// The remove-watermark offer watched on each network, through the editor's
// own buttons and the networks' stand-ins: what the user sees at the end,
// what the next export gets, and that no reward handler is left behind.

#include <string>
#include <vector>

#include "EditorScreen.h"
#include "ads/ADManager.h"
#include "ads/FacebookManager.h"
#include "ads/GoogleADHandlers.h"
#include "editor/PopUpDetails.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "platform/ads/AdSdk.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"

namespace quibtest {
namespace {

using quib::ADManager;
using quib::ADType;
using quib::AdNetworkHandler;
using quib::ExportController;
using quib::PopUpDetails;

class RewardedUnlockTest : public EditorScreen {
 protected:
  void SetUp() override {
    EditorScreen::SetUp();
    sdk_ = std::make_unique<platform::ads::AdSdk>();
  }
  void TearDown() override {
    EditorScreen::TearDown();
    sdk_.reset();
    engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
  }

  // The editor as the device brings it up: the networks' handlers exist.
  void OpenHosted() {
    Open();
    engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
    Config()->isLogEnabled = true;
    ADManager::Instance->Start();
    engine_->Frame();
  }
  // The run's configuration; each run reads it afresh.
  static quib::APPMANAGER* Config() {
    return engine::AssetDb::Load<quib::APPMANAGER>("config/APPMANAGER.asset.json").get();
  }
  void Click(const std::string& path) { Object(path).GetComponent<engine::Button>()->onClick.Invoke(); }
  bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel->GetComponent<PopUpDetails>()->isActive; }
  // The watermark offer as its button opens it, then its watch button.
  void WatchWatermarkOffer() {
    sc_->PopUpShowHide(*sc_->waterMarkPanel->GetComponent<PopUpDetails>(), true, false);
    Click("EditorCanvas/WaterMarkPanel/WaterMarkPanelBox/WaterMarkWatch");
  }
  // None of the ad manager's reward handlers on either network.
  void ExpectNoRewardHandlerLeft() {
    auto& m = *ADManager::Instance;
    for (ADType t : {ADType::Google, ADType::Facebook}) {
      AdNetworkHandler* h = m.Handler(t);
      ASSERT_NE(h, nullptr);
      EXPECT_FALSE(h->DoRewardToUserWaterMark.Contains(&m, &ADManager::RemoveWaterMark)) << quib::ADTypeName(t);
      EXPECT_FALSE(h->DoRewardByUnlockingEffect.Contains(&m, &ADManager::RewardToUserByUnlockAnEffect))
          << quib::ADTypeName(t);
    }
  }
  // The export dialog's interstitial, watched to its close.
  void ExportInterstitial() {
    auto& m = *ADManager::Instance;
    m.LoadFBInterAd();
    Run(0.1);
    EXPECT_TRUE(m.ShowFBInterAd());
    Run(0.2);
  }

  std::unique_ptr<platform::ads::AdSdk> sdk_;
};

TEST_F(RewardedUnlockTest, WatermarkOfferOnEachNetworkAndEachOutcome) {
  struct Case {
    ADType network;
    const char* policy;
    bool rewardIfFailed;
    bool cancel;  // the user cancels while the ad loads
    bool removed;
    bool notLoadedShown;
  } cases[] = {
      {ADType::Google, "fill", false, false, true, false},
      {ADType::Google, "fill,late-reward", false, false, true, false},
      {ADType::Google, "fill,closed", false, false, false, false},
      {ADType::Google, "nofill:No fill", false, false, false, true},
      {ADType::Google, "nofill:No fill", true, false, true, true},
      {ADType::Google, "fill,showfail", false, false, false, true},
      {ADType::Google, "fill:5", false, true, false, false},
      {ADType::Facebook, "fill", false, false, true, false},
      {ADType::Facebook, "fill,destroyed", false, false, false, false},
      {ADType::Facebook, "nofill:No fill", false, false, false, true},
      {ADType::Facebook, "nofill:No fill", true, false, true, true},
      {ADType::Facebook, "fill,showfail", true, false, true, true},
      {ADType::Facebook, "fill:5", false, true, false, false},
  };
  OpenHosted();
  auto& selection = *ExportController::instance;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(quib::ADTypeName(c.network)) + " " + c.policy + (c.rewardIfFailed ? " rewarded" : "") +
                 (c.cancel ? " cancelled" : ""));
    ADManager::Instance->aDType = c.network;
    sdk_->SetPolicy(c.network == ADType::Google ? "A.rewarded" : "B.interstitial", c.policy);
    Config()->shouldRewardIfAdFailed = c.rewardIfFailed;
    selection.shouldRemoveWatermark = false;
    sc_->waterMarkButton->SetActive(true);
    log_.Clear();

    WatchWatermarkOffer();
    EXPECT_TRUE(Shown(sc_->adLoadingPanel));
    EXPECT_FALSE(Shown(sc_->waterMarkPanel));
    if (c.cancel) Click("EditorCanvas/AdLoadingPanel/AdLoadingPanelBox/AdLoadingCancel");
    Run(0.5);

    EXPECT_EQ(selection.shouldRemoveWatermark, c.removed);
    EXPECT_EQ(sc_->waterMarkButton->activeSelf(), !c.removed);
    EXPECT_FALSE(Shown(sc_->adLoadingPanel));
    EXPECT_EQ(Shown(sc_->adNotLoadedPanel), c.notLoadedShown);
    EXPECT_EQ(log_.Count(" Requesting for reward ad.! "), 1u);
    ExpectNoRewardHandlerLeft();

    // No reward without a watched ad: the export's interstitial afterwards
    // neither removes the watermark again nor unlocks anything.
    sdk_->SetPolicy("B.interstitial", "fill");
    selection.shouldRemoveWatermark = false;
    ExportInterstitial();
    EXPECT_FALSE(selection.shouldRemoveWatermark);
    EXPECT_EQ(log_.Count("Rewarding to user.!"), 0u);
    if (c.notLoadedShown) Click("EditorCanvas/AdNotLoadedPanel/AdNotLoadedPanelBox/AdNotLoadedClose");
    EXPECT_FALSE(Shown(sc_->adNotLoadedPanel));
  }
}

TEST_F(RewardedUnlockTest, LeavingTheEditorMidFlowLeavesNoHandlerBehind) {
  OpenHosted();
  ADManager::Instance->aDType = ADType::Facebook;
  sdk_->SetPolicy("B.interstitial", "fill,manual");
  WatchWatermarkOffer();
  Run(0.2);
  ASSERT_TRUE(sdk_->Waiting()) << "the ad is on show";
  engine_->LoadScene(1);
  Run(0.2);
  ExpectNoRewardHandlerLeft();
  std::string why;
  ASSERT_TRUE(sdk_->DriveShown(platform::ads::Drive::Watch, why));
  Run(0.1);
  EXPECT_FALSE(ExportController::instance->shouldRemoveWatermark) << "the flow ended with its screen";
  auto* b = ADManager::Instance->fbAd.Get();
  EXPECT_EQ(b->onInterstitialAdLoaded.LiveCount(), 0u);
  EXPECT_EQ(b->onInterstitialAdFailedToLoad.LiveCount(), 0u);
}

TEST_F(RewardedUnlockTest, StandaloneTheWatermarkGoesAtOnceAndNothingIsRequested) {
  Open();
  WatchWatermarkOffer();
  EXPECT_TRUE(ExportController::instance->shouldRemoveWatermark);
  EXPECT_FALSE(sc_->waterMarkButton->activeSelf());
  EXPECT_TRUE(Shown(sc_->adLoadingPanel)) << "left shown until cancelled";
  EXPECT_EQ(sdk_->Pending(), 0u);
  Click("EditorCanvas/AdLoadingPanel/AdLoadingPanelBox/AdLoadingCancel");
  EXPECT_FALSE(Shown(sc_->adLoadingPanel));
}

}  // namespace
}  // namespace quibtest
