// The ad manager and both network handlers in a small hosted engine, on the
// networks' stand-ins: routing, the reward dispatch, each network's flows and
// the handlers they leave behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ads/ADManager.h"
#include "ads/AdUnitIds.h"
#include "ads/FacebookManager.h"
#include "ads/GoogleADHandlers.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "platform/ads/AdSdk.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/register.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using platform::ads::AdReport;
using platform::ads::AdSdk;
using Lines = std::vector<std::string>;

// Stands for what a higher folder registers: keeps each step it was asked.
struct RewardLog {
  // Each entry is an action's name and the id it was given, such as "UnlockTheme 51".
  Lines steps;
};

class AdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }

  // The order counts. Types are registered before the assets built from them are loaded, and the
  // platform is set before the engine runs, because it decides whether the manager gets network
  // handlers at all. configure runs after logging is turned on, so it has the last word on the
  // configuration.
  void Start(bool hosted, const std::function<void(APPMANAGER&)>& configure = {}) {
    engine::Log::SetStderr(false);
    engine::RegisterCoreTypes();
    RegisterShellTypes();
    RegisterAdsTypes();
    engine::Run::Current().app.platform =
        hosted ? engine::RuntimePlatform::Android : engine::RuntimePlatform::Standalone;
    engine::AssetDb::Clear();
    engine::AssetDb::SetRoot(QUIB_SOURCE_DIR "/scenes");
    config_ = engine::AssetDb::Load<APPMANAGER>("config/APPMANAGER.asset.json");
    config_->isLogEnabled = true;
    if (configure) configure(*config_);
    sdk_ = std::make_unique<AdSdk>();
    sdk_->SetObserver([this](const AdReport& r) {
      reports_.push_back(r.ad + " " + platform::ads::NetworkName(r.network) + " " + r.format +
                         (r.unit.empty() ? "" : " " + r.unit));
    });
    engine_ = std::make_unique<engine::Engine>(engine::EngineSettings{});
    // Stepping the SDK in each frame's input phase is what delivers its callbacks, so a load is
    // answered in a later frame and not inside the call.
    engine_->AddSystem(engine::FramePhase::Input, [this] { sdk_->Step(); });
    auto* logger = engine_->CreateObject("LoggerHelper");
    logger->AddComponent<LoggerHelper>()->appManager = config_;
    engine_->CreateObject("ExportController")->AddComponent<ExportController>();
    auto* m = engine_->CreateObject("ADManager")->AddComponent<ADManager>();
    m->googleAds = engine::AssetDb::Load<engine::PrefabAsset>("prefabs/GoogleAds.prefab.json");
    m->faceBookAds = engine::AssetDb::Load<engine::PrefabAsset>("prefabs/FaceBookAds.prefab.json");
    Frames(2);  // Start makes the handlers; initialisation answers
    // Initialisation traffic is dropped, so exact comparisons and log counts see just what the
    // test itself caused.
    reports_.clear();
    log_.Clear();
    for (auto a : {RewardAction::UnlockTemplate, RewardAction::SelectTemplate, RewardAction::UnlockTransition,
                   RewardAction::ApplyTransition, RewardAction::UnlockTheme, RewardAction::ApplyTheme,
                   RewardAction::HideWaterMarkButton})
      Manager().RegisterReward(a, &Manager(), [this, a](int id) {
        // Indexed by the enum's number, so this list must follow the order in which RewardAction
        // is declared.
        static const char* names[] = {"UnlockTemplate", "SelectTemplate", "UnlockTransition", "ApplyTransition",
                                      "UnlockTheme",    "ApplyTheme",     "HideWaterMarkButton"};
        rewards_.steps.push_back(std::string(names[static_cast<int>(a)]) + " " + std::to_string(id));
      });
  }

  // The engine goes first because its frame callback uses sdk_. The platform, the asset store and
  // the log switch live outside the fixture and would carry over into the next test if they were
  // not put back.
  void TearDown() override {
    engine_.reset();
    sdk_.reset();
    engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
    engine::AssetDb::Clear();
    engine::Log::SetStderr(true);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  ADManager& Manager() { return *ADManager::Instance; }
  // A() and B() need a hosted start: off the device both pointers are null, as the standalone test
  // checks.
  GoogleADHandlers& A() { return *Manager().googleHanlder; }
  FacebookManager& B() { return *Manager().fbAd; }
  ExportController& Selection() { return *ExportController::instance; }
  size_t Logged(const std::string& line) const { return log_.Count(line); }
  // Subscribes the manager's two reward handlers as the unlock dialogs do.
  void SubscribeRewards(AdNetworkHandler& h) {
    // One watched ad raises both events, which is why the steps expected of a full watch end with
    // "HideWaterMarkButton 0" after the unlock.
    Manager().SubscribeRewardToUser(h.DoRewardByUnlockingEffect);
    Manager().SubscribeRemoveWaterMark(h.DoRewardToUserWaterMark);
  }
  // The rewarded ad of the current network, loaded and shown as the dialogs
  // do: shown once loaded.
  void WatchRewarded() {
    auto& h = *Manager().Current();
    h.RewardAdLoadedEvent().AddListener([this] { Manager().ShowRewardAds(); });
    Manager().LoadRewardAd();
    Frames(4);
    // Clear drops each listener of the event, not just the one added above. Without it a second
    // watch would try to show its ad twice.
    h.RewardAdLoadedEvent().Clear();
  }
  static bool Has(const Lines& lines, const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
  }

  engine::LogCapture log_;
  std::shared_ptr<APPMANAGER> config_;
  std::unique_ptr<AdSdk> sdk_;
  std::unique_ptr<engine::Engine> engine_;
  Lines reports_;
  RewardLog rewards_;
};

// The cases pin how the pending ids are read: above 50 is a theme, any other non-zero value, even
// -2, is a transition, and a template counts when the theme id is 0. With 51 and 9 both pending,
// the theme wins and 9 is cleared unrewarded.
TEST_F(AdManagerTest, RewardDispatchUnlocksWhatIsPending) {
  struct Case {
    int theme, lyricTemplate;
    Lines steps;
  } cases[] = {
      {51, 9, {"UnlockTheme 51", "ApplyTheme 51"}},
      {3, 9, {"UnlockTransition 3", "ApplyTransition 3"}},
      {50, 0, {"UnlockTransition 50", "ApplyTransition 50"}},
      {-2, 0, {"UnlockTransition -2", "ApplyTransition -2"}},
      {0, 12, {"UnlockTemplate 12", "SelectTemplate 12"}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.theme) + "/" + std::to_string(c.lyricTemplate));
    rewards_.steps.clear();
    log_.Clear();
    Selection().themeToUnlock = c.theme;
    Selection().lyricTemplateToUnlock = c.lyricTemplate;
    // Subscribed anew for each case, since a reward drops the handler. The case with nothing
    // pending keeps it, so the loop clears it by hand at its end.
    Manager().SubscribeRewardToUser(A().DoRewardByUnlockingEffect);
    Manager().RewardToUserByUnlockAnEffect();
    EXPECT_EQ(rewards_.steps, c.steps);
    EXPECT_EQ(Logged("Rewarding to user.!"), 1u);
    EXPECT_EQ(Selection().themeToUnlock, 0);
    EXPECT_EQ(Selection().lyricTemplateToUnlock, 0);
    // Nothing pending stops before the subscriber is dropped.
    EXPECT_EQ(A().DoRewardByUnlockingEffect.Count(), c.steps.empty() ? 1u : 0u);
    A().DoRewardByUnlockingEffect.Clear();
  }
}

TEST_F(AdManagerTest, AnUnregisteredStepIsLoggedNotMadeUp) {
  // Registering with a null owner withdraws the step the fixture had put in; the callback fails
  // the test should it ever run.
  Manager().RegisterReward(RewardAction::UnlockTheme, nullptr, [](int) { FAIL(); });
  Selection().themeToUnlock = 60;
  Manager().RewardToUserByUnlockAnEffect();
  EXPECT_EQ(Logged("ADManager: no theme unlock in this scene; id 60 left as it is"), 1u);
  // A missing unlock does not stop the dispatch: the apply step still runs with the same id.
  EXPECT_EQ(rewards_.steps, Lines{"ApplyTheme 60"});
}

TEST_F(AdManagerTest, NetworkARewardedFlows) {
  struct Case {
    // The word before the comma sets how the load is answered, the one after it how the showing
    // goes. All four cases fill, so the load lines below are expected each time.
    const char* policy;
    bool rewarded;
  } cases[] = {{"fill", true}, {"fill,late-reward", true}, {"fill,closed", false}, {"fill,showfail", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policy);
    sdk_->SetPolicy("A.rewarded", c.policy);
    rewards_.steps.clear();
    log_.Clear();
    Selection().themeToUnlock = 51;
    SubscribeRewards(A());
    WatchRewarded();
    EXPECT_EQ(Logged(" Requesting for reward ad.! Google"), 1u);
    EXPECT_EQ(Logged("HandleRewardedAdLoaded event received"), 1u);
    EXPECT_EQ(Logged("Load google reward ad"), 1u);
    EXPECT_EQ(Logged("Rewarding to user.!"), c.rewarded ? 1u : 0u);
    EXPECT_EQ(rewards_.steps, c.rewarded ? Lines({"UnlockTheme 51", "ApplyTheme 51", "HideWaterMarkButton 0"}) : Lines{});
    EXPECT_EQ(Selection().shouldRemoveWatermark, c.rewarded);
    // The close is what drops the manager's handlers, so these checks are left out for the ad that
    // failed to show; the end of the loop clears whatever it may leave.
    if (std::string(c.policy) != "fill,showfail") {
      EXPECT_EQ(Logged("HandleRewardedAdClosed event received"), 1u);
      EXPECT_EQ(A().DoRewardByUnlockingEffect.Count(), 0u) << "no reward handler outlives its ad";
      EXPECT_EQ(A().DoRewardToUserWaterMark.Count(), 0u);
    }
    EXPECT_FALSE(A().isRewardAdLoaded && std::string(c.policy) != "fill,showfail");
    A().DoRewardByUnlockingEffect.Clear();
    A().DoRewardToUserWaterMark.Clear();
    // The selection outlives the round, so the flag must be lowered or the next unrewarded case
    // would fail on it.
    Selection().shouldRemoveWatermark = false;
  }
}

TEST_F(AdManagerTest, RewardThenCloseInThatOrderOnA) {
  Lines order;
  Selection().lyricTemplateToUnlock = 7;
  SubscribeRewards(A());
  A().DoRewardByUnlockingEffect.AddListener([&] {
    order.push_back("unlock reward");
    // Both reward events come before the close drops the manager's handlers.
    EXPECT_TRUE(A().DoRewardToUserWaterMark.Contains(&Manager(), &ADManager::RemoveWaterMark));
  });
  A().DoRewardToUserWaterMark.AddListener([&] { order.push_back("watermark reward"); });
  A().onRewardAdClosed.AddListener([&] { order.push_back("closed"); });
  WatchRewarded();
  EXPECT_EQ(order, (Lines{"unlock reward", "watermark reward", "closed"}));
  // The manager takes off its own watermark handler and leaves others alone, so of the two
  // subscribed the test's lambda remains.
  EXPECT_EQ(A().DoRewardToUserWaterMark.Count(), 1u) << "only the listener is left";
}

// Two loads in one frame must not double anything: loaded is 0 before the frame, 1 after it and 2
// after the later request, while the single show gives a single reward.
TEST_F(AdManagerTest, OncePerRequest) {
  Selection().themeToUnlock = 52;
  SubscribeRewards(A());
  int loaded = 0;
  A().onRewardAdLoaded.AddListener([&] { ++loaded; });
  Manager().LoadRewardAd();
  Manager().LoadRewardAd();
  EXPECT_EQ(loaded, 0) << "no callback in the frame of its call";
  Frames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(Manager().ShowRewardAds());
  Frames(3);
  // The dispatch logs this line even with nothing pending, so a count of one means that it ran
  // once, not merely that one unlock succeeded.
  EXPECT_EQ(Logged("Rewarding to user.!"), 1u);
  EXPECT_EQ(Logged("User is rewarded.!"), 1u);
  EXPECT_EQ(rewards_.steps, (Lines{"UnlockTheme 52", "ApplyTheme 52", "HideWaterMarkButton 0"}));
  // A third request after the first: still one callback each.
  Manager().LoadRewardAd();
  Frames(2);
  EXPECT_EQ(loaded, 2);
}

// On network B the rewarded offer is an interstitial whose close stands for the reward. The order
// checked is closed event, unlock, watermark and then disposal, so the ad pointer is still set
// while the rewards run.
TEST_F(AdManagerTest, NetworkBClosesAsTheReward) {
  Manager().aDType = ADType::Facebook;
  Selection().themeToUnlock = 3;
  SubscribeRewards(B());
  Lines order;
  B().onInterstitialAdClosed.AddListener([&] { order.push_back("closed"); });
  B().DoRewardByUnlockingEffect.AddListener([&] { order.push_back("unlock reward"); });
  B().DoRewardToUserWaterMark.AddListener([&] {
    order.push_back("watermark reward");
    EXPECT_NE(B().interstitialAd, nullptr) << "disposed of after the rewards";
  });
  WatchRewarded();
  EXPECT_EQ(order, (Lines{"closed", "unlock reward", "watermark reward"}));
  EXPECT_EQ(B().interstitialAd, nullptr);
  EXPECT_TRUE(Has(reports_, "destroy B interstitial test-inter-b"));
  EXPECT_EQ(Logged("Load facebook reward ~INETER ad"), 1u);
  EXPECT_EQ(rewards_.steps, (Lines{"UnlockTransition 3", "ApplyTransition 3", "HideWaterMarkButton 0"}));
  // Both of the manager's handlers are gone: the unlock clears itself, the
  // watermark removes itself from both networks.
  EXPECT_FALSE(B().DoRewardByUnlockingEffect.Contains(&Manager(), &ADManager::RewardToUserByUnlockAnEffect));
  EXPECT_FALSE(B().DoRewardToUserWaterMark.Contains(&Manager(), &ADManager::RemoveWaterMark));
}

// Since a close is B's reward, a screen destroyed without one must be told apart. The closed event
// is still raised so that a waiting flow can move on, but the reward events are emptied without
// being raised and the pending id stays 9.
TEST_F(AdManagerTest, NetworkBScreenDestroyedWithoutACloseRewardsNothing) {
  Manager().aDType = ADType::Facebook;
  sdk_->SetPolicy("B.interstitial", "fill,destroyed");
  Selection().lyricTemplateToUnlock = 9;
  SubscribeRewards(B());
  int closed = 0;
  B().onInterstitialAdClosed.AddListener([&] { ++closed; });
  WatchRewarded();
  EXPECT_EQ(closed, 1) << "the flow waiting on the ad goes on";
  EXPECT_EQ(Logged("Interstitial activity destroyed without being closed first."), 1u);
  EXPECT_EQ(Logged("Game should resume."), 1u);
  EXPECT_EQ(Logged("Rewarding to user.!"), 0u);
  EXPECT_TRUE(rewards_.steps.empty());
  EXPECT_FALSE(B().isFBInterstitialLoaded);
  EXPECT_EQ(B().interstitialAd, nullptr);
  EXPECT_EQ(B().DoRewardByUnlockingEffect.Count(), 0u);
  EXPECT_EQ(B().DoRewardToUserWaterMark.Count(), 0u);
  EXPECT_EQ(Selection().lyricTemplateToUnlock, 9) << "pending until the next watch or reward";
}

TEST_F(AdManagerTest, TheExportInterstitialIsBAndRewardsNothingAfterAWatermarkReward) {
  // A watermark reward on B, then the export dialog's interstitial.
  SubscribeRewards(B());
  Manager().UnsubscribeRewardToUser(B().DoRewardByUnlockingEffect);
  Manager().aDType = ADType::Google;  // the export's interstitial is B's whatever the type
  int managerClosed = 0;
  Manager().OnInterAdClosed.AddListener([&] { ++managerClosed; });
  // Round 0 spends the watermark handler still subscribed on B; round 1 repeats the same export
  // and must reward nothing.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Selection().shouldRemoveWatermark = false;
    rewards_.steps.clear();
    // In the second round this also shows that an ad already closed cannot be shown again without
    // a new load.
    EXPECT_FALSE(Manager().ShowFBInterAd());
    Manager().LoadFBInterAd();
    Frames(1);
    EXPECT_TRUE(Manager().ShowFBInterAd());
    Frames(3);
    EXPECT_EQ(rewards_.steps, round == 0 ? Lines{"HideWaterMarkButton 0"} : Lines{});
    EXPECT_EQ(Selection().shouldRemoveWatermark, round == 0);
    // A relay added on each load would fire twice in the second round and bring the total to 3
    // instead of 2.
    EXPECT_EQ(managerClosed, round + 1) << "the relays are attached once";
  }
  EXPECT_EQ(B().onInterstitialAdClosed.Count(), 1u);
  EXPECT_EQ(Manager().OnInterAdClosed.Count(), 1u);
}

TEST_F(AdManagerTest, BannersAndBsShowBeforeItsLoad) {
  EXPECT_FALSE(B().ShowInterstitial());
  EXPECT_EQ(Logged("FB ad is not loaded.!"), 1u);

  Manager().LoadBannerAds();
  EXPECT_EQ(Logged("Loading Banner.!"), 1u);
  EXPECT_EQ(Logged("Google Banner Loading..."), 1u);
  Manager().aDType = ADType::Facebook;
  Manager().LoadBannerAds();
  Frames(1);
  EXPECT_EQ(Logged("Loaded google banner"), 1u);
  EXPECT_EQ(Logged("Banner loaded."), 1u);
  EXPECT_TRUE(A().bannerView->IsShown());
  EXPECT_TRUE(B().adView->IsShown());
  reports_.clear();
  // Takes down both networks' banners, though the type is Facebook by now.
  Manager().DestoryBannerAds();
  EXPECT_EQ(reports_, (Lines{"destroy A banner test-banner-a", "destroy B banner test-banner-b"}));
  EXPECT_EQ(A().bannerView, nullptr);
  EXPECT_EQ(B().adView, nullptr);

  // A banner request destroys the one on show first.
  Manager().LoadGoogleBanner();
  reports_.clear();
  Manager().LoadGoogleBanner();
  EXPECT_EQ(reports_, (Lines{"destroy A banner test-banner-a", "load A banner test-banner-a"}));

  // A B banner that fails leaves none to dispose of.
  sdk_->SetPolicy("B.banner", "nofill:No fill");
  // The text after the policy's colon is the error message, which the log line below repeats.
  Manager().LoadFBBannerAd();
  Frames(1);
  EXPECT_EQ(Logged("Banner failed to load with error: No fill"), 1u);
  EXPECT_EQ(B().adView, nullptr);
  reports_.clear();
  B().DestroyBannerAd();
  EXPECT_TRUE(reports_.empty());
}

TEST_F(AdManagerTest, NetworkAInterstitialThroughTheManager) {
  EXPECT_TRUE(A().isGoogleInitilzied) << "set by the initialisation's adapter states";
  int loaded = 0, closed = 0;
  // Listening on the manager and not on A puts the relays from the handler under test as well.
  Manager().OnInterAdLoaded.AddListener([&] { ++loaded; });
  Manager().OnInterAdClosed.AddListener([&] { ++closed; });
  EXPECT_FALSE(Manager().ShowInterstitialAD());
  EXPECT_EQ(Logged("Interstital ad is not loaded.!"), 1u);
  EXPECT_EQ(Logged("interstitial not loaded Google"), 1u);
  Manager().LoadInterstitialAd();
  Manager().LoadInterstitialAd();
  Frames(1);
  EXPECT_EQ(loaded, 1) << "a repeated load replaces the earlier ad";
  EXPECT_EQ(Logged("Loading google interstitial ad..."), 2u);
  EXPECT_EQ(Logged("Called LoadGoogleInterstitialAd() "), 2u);
  EXPECT_EQ(Logged(" Interstitial HandleAdLoaded event received"), 1u);
  EXPECT_TRUE(Manager().ShowInterstitialAD());
  // Despite its wording this line comes from showing the ad: two loads have been asked for by now,
  // yet it is counted once.
  EXPECT_EQ(Logged("Load google inter ad"), 1u);
  Frames(2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(A().isInterstitialLoaded);

  sdk_->SetPolicy("A.interstitial", "nofill:Network error");
  int failed = 0;
  Manager().OnInterAdFailedToLoad.AddListener([&] { ++failed; });
  Manager().LoadGoogleInterstitialAd();
  Frames(1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Logged("HandleFailedToReceiveAd event received with message: Network error"), 1u);
}

// Takes the calls the manager routes to a network, as tests of the editor do.
class Recording : public engine::Component, public AdNetworkHandler {
  QUIB_COMPONENT(Recording)

 public:
  // Borrowed from the test and shared by both recorders, so calls keep their order across
  // networks. It must be set before a call is routed, because the methods write through it
  // unchecked.
  Lines* calls = nullptr;
  std::string name;
  engine::Event<> loaded, failed;
  engine::Event<>& RewardAdLoadedEvent() override { return loaded; }
  engine::Event<>& RewardAdFailedEvent() override { return failed; }
  void LoadBanner() override { calls->push_back(name + " banner"); }
  void DestroyBanner() override { calls->push_back(name + " destroy"); }
  void LoadRewarded() override { calls->push_back(name + " rewarded"); }
  bool ShowRewarded() override { return false; }
};

TEST_F(AdManagerTest, RecordingHandlerTakesTheRoutedCalls) {
  Lines calls;
  auto* rec = engine_->CreateObject("rec");
  auto* ra = rec->AddComponent<Recording>();
  auto* rb = rec->AddComponent<Recording>();
  ra->calls = rb->calls = &calls;
  ra->name = "A";
  rb->name = "B";
  Manager().UseHandler(ADType::Google, ra);
  Manager().UseHandler(ADType::Facebook, rb);
  Manager().LoadBannerAds();
  Manager().aDType = ADType::Facebook;
  Manager().LoadBannerAds();
  Manager().LoadRewardAd();
  Manager().DestoryBannerAds();
  // The type at the time of each load picks the recorder, while the banner destroy goes to both, A
  // first.
  EXPECT_EQ(calls, (Lines{"A banner", "B banner", "B rewarded", "A destroy", "B destroy"}));
  EXPECT_TRUE(reports_.empty()) << "the networks' own handlers were not asked";
  // The transform is a component that does not implement AdNetworkHandler, so it is refused when
  // it is set and not at the first request.
  EXPECT_THROW(Manager().UseHandler(ADType::Google, &Manager().transform()), engine::ArgumentError);
}

TEST_F(AdManagerTest, UnitIdsFollowTheTestSwitchAndTheSetting) {
  Manager().LoadGoogleBanner();
  Manager().LoadRewardAd();
  Manager().LoadGoogleInterstitialAd();
  Manager().LoadFBInterAd();
  Manager().LoadFBBannerAd();
  EXPECT_EQ(reports_, (Lines{"load A banner test-banner-a", "load A rewarded test-reward-a",
                             "load A interstitial test-inter-a", "load B interstitial test-inter-b",
                             "load B banner test-banner-b"}));

  // Test ids off and no live id: nothing is requested, and the log says why.
  config_->isTestEnabled = false;
  reports_.clear();
  // The switch is read from the shared configuration at the time of a request, so turning it off
  // needs no restart.
  Manager().LoadGoogleBanner();
  Manager().LoadFBInterAd();
  // A's banner is destroyed before its id is looked up, while B's interstitial stays in place when
  // no id is found. That is why B's destroy line turns up in the later check, just ahead of the
  // first live load.
  EXPECT_EQ(reports_, Lines{"destroy A banner test-banner-a"}) << "the old banner goes first; no load";
  EXPECT_EQ(Logged("Ads: no live unit id for the network A banner; nothing requested (live ids come from the ad id "
                   "setting, QUIB_AD_IDS)"),
            1u);

  // The setting fills the live fields.
  fs::path setting = fs::temp_directory_path() / ("quib-ad-ids-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read; the writes further down replace its content.
  std::ofstream(setting) << R"({"isTestEnabled": false, "GoogleBannerId": "live-banner-1",
    "FacebookInterId": "live-inter-2", "testGoogleDeviceId": ["dev-9"]})";
  ApplyAdIdSetting(*config_, setting.string());
  reports_.clear();
  Manager().LoadGoogleBanner();
  Manager().LoadFBInterAd();
  EXPECT_EQ(reports_, (Lines{"load A banner live-banner-1", "destroy B interstitial test-inter-b",
                             "load B interstitial live-inter-2"}));
  std::ofstream(setting) << R"({"GoogleTestBannerId": "x"})";
  EXPECT_THROW(ApplyAdIdSetting(*config_, setting.string()), engine::ArgumentError) << "test ids stay committed";
  // A live id of the wrong type is an error, as is a missing file; neither is passed over in
  // silence.
  std::ofstream(setting) << R"({"GoogleBannerId": 5})";
  EXPECT_THROW(ApplyAdIdSetting(*config_, setting.string()), engine::ArgumentError);
  EXPECT_THROW(ApplyAdIdSetting(*config_, (setting.string() + ".missing")), engine::ArgumentError);
  fs::remove(setting);
}

TEST(AdConfigurationTest, TheCommittedConfigurationHoldsTestIdsOnly) {
  std::ifstream in(QUIB_SOURCE_DIR "/scenes/config/APPMANAGER.asset.json");
  // Parsed as plain JSON, so the checks bear on the committed file itself and not on a
  // configuration that a setting may have changed.
  auto doc = engine::Json::parse(in);
  EXPECT_TRUE(doc.at("isTestEnabled").get<bool>());
  // A missing live key reads as empty and passes. In the second loop a missing test id also reads
  // as empty, and so fails.
  for (const char* live : {"GoogleInterId", "GoogleBannerId", "GoogleRewardId", "FacebookInterId", "FacebookBannerId",
                           "GoogleAppID", "testFBAdDeviceId"})
    EXPECT_EQ(doc.value(live, std::string()), "") << live;
  EXPECT_TRUE(doc.value("testGoogleDeviceId", engine::Json::array()).empty());
  for (const char* test : {"GoogleTestInterId", "GoogleTestBannerId", "GoogleTestRewardId", "FacebookTestInterId",
                           "FacebookTestBannerId"})
    EXPECT_NE(doc.value(test, std::string()), "") << test;
}

// The same fixture started off the device, where A() and B() must not be called.
class StandaloneAdManagerTest : public AdManagerTest {
 protected:
  void SetUp() override { Start(false); }
};

TEST_F(StandaloneAdManagerTest, NoHandlerExistsAndRequestsGoNowhere) {
  EXPECT_FALSE(Manager().googleHanlder);
  EXPECT_FALSE(Manager().fbAd);
  Manager().LoadBannerAds();
  Manager().LoadRewardAd();
  EXPECT_FALSE(Manager().ShowRewardAds());
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(Logged("ADManager: no ad network handler: network A banner not requested"), 1u);
  EXPECT_EQ(Logged("ADManager: no ad network handler: rewarded ad not requested"), 1u);
  // The watermark removal still works off the device.
  Manager().RemoveWaterMark();
  EXPECT_TRUE(Selection().shouldRemoveWatermark);
  EXPECT_EQ(rewards_.steps, Lines{"HideWaterMarkButton 0"});
}

}  // namespace
}  // namespace quib
