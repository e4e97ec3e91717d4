// The ad networks' stand-ins: policies, callbacks in later frames only, and
// what a shown ad delivers for each outcome.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/NetworkA.h"
#include "platform/ads/NetworkB.h"

namespace platform::ads {
namespace {

// After "fill" come an optional frame count and an optional outcome, with 1 and Watched when left
// out. After "nofill" come an optional count and a message; a first part that is no number is the
// message itself, and it may hold a comma, as in "No fill, try later".
TEST(AdPolicyTest, ReadsEachForm) {
  struct Case {
    Network network;
    const char* text;
    bool fill;
    int frames;
    const char* message;
    ShowOutcome show;
  } cases[] = {
      {Network::A, "fill", true, 1, "No fill", ShowOutcome::Watched},
      {Network::A, "fill:3,manual", true, 3, "No fill", ShowOutcome::Manual},
      {Network::A, "fill,late-reward", true, 1, "No fill", ShowOutcome::LateReward},
      {Network::A, "fill:2,closed", true, 2, "No fill", ShowOutcome::ClosedEarly},
      {Network::A, "fill,showfail", true, 1, "No fill", ShowOutcome::ShowFailure},
      {Network::B, "fill,destroyed", true, 1, "No fill", ShowOutcome::Destroyed},
      {Network::B, "nofill", false, 1, "No fill", ShowOutcome::Watched},
      {Network::B, "nofill:No fill, try later", false, 1, "No fill, try later", ShowOutcome::Watched},
      {Network::A, "nofill:4:Network error", false, 4, "Network error", ShowOutcome::Watched},
      {Network::A, "nofill:7", false, 7, "No fill", ShowOutcome::Watched},
  };
  for (const auto& c : cases) {
    // The expectations below carry no text, so this names the policy in a failure.
    SCOPED_TRACE(c.text);
    AdPolicy p = ParseAdPolicy(c.network, c.text);
    EXPECT_EQ(p.fill, c.fill);
    EXPECT_EQ(p.frames, c.frames);
    EXPECT_EQ(p.message, c.message);
    EXPECT_EQ(p.show, c.show);
  }
}

TEST(AdPolicyTest, RefusesWhatNoNetworkDoes) {
  // Covers an empty text, a count of zero, a count that is no number, an unknown outcome or word,
  // and a space where the comma belongs.
  for (const char* text : {"", "fill:0", "fill:x", "fill,maybe", "nofill:0:x", "later", "fill:3 manual"})
    EXPECT_THROW(ParseAdPolicy(Network::B, text), std::invalid_argument) << text;
  // The same text is accepted for network B in the table above, so the check depends on the
  // network and not only on the spelling.
  EXPECT_THROW(ParseAdPolicy(Network::A, "fill,destroyed"), std::invalid_argument);
  Network n;
  Format f;
  // Keys are case-sensitive and need both parts, and network B has no rewarded format.
  for (const char* key : {"B.rewarded", "C.banner", "A", "A.video", "a.banner"})
    EXPECT_THROW(ParseAdKey(key, n, f), std::invalid_argument) << key;
  ParseAdKey("B.interstitial", n, f);
  EXPECT_EQ(n, Network::B);
  EXPECT_EQ(f, Format::Interstitial);
}

// A run of the stand-ins with every report kept as "ad format".
class AdSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the test body runs, so that reports made directly by LoadAd or Show are kept as
    // well.
    sdk_.SetObserver([this](const AdReport& r) { reports_.push_back(r.ad + " " + r.format); });
  }
  // The reports of the next step alone.
  std::vector<std::string> Step() {
    // Also drops what LoadAd or Show reported since the last step, so a test that wants those
    // lines must read reports_ before it steps.
    reports_.clear();
    sdk_.Step();
    return reports_;
  }
  using Lines = std::vector<std::string>;
  AdSdk sdk_;
  Lines reports_;
};

TEST_F(AdSdkTest, CallbacksComeInALaterFrameAfterTheirFrames) {
  // With three frames the first two steps after the load are silent and the third brings the
  // callback.
  sdk_.SetPolicy("A.interstitial", "fill:3");
  auto ad = std::make_shared<a::InterstitialAd>("test-inter-a");
  int loaded = 0;
  ad->OnAdLoaded += [&] { ++loaded; };
  ad->LoadAd({{"device-1"}});
  EXPECT_EQ(reports_, Lines{"load interstitial"});
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(Step(), Lines{});
  EXPECT_EQ(Step(), Lines{});
  EXPECT_EQ(Step(), Lines{"loaded interstitial"});
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ad->IsLoaded());
  // Shown: nothing at once either.
  reports_.clear();
  // Showing uses up the loaded ad at once, although its callbacks are still to come; hence
  // IsLoaded is false and a second Show is refused.
  EXPECT_TRUE(ad->Show());
  EXPECT_EQ(reports_, Lines{"show interstitial"});
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_FALSE(ad->Show()) << "an ad is shown once";
}

TEST_F(AdSdkTest, AShownAdDeliversItsOutcome) {
  struct Case {
    const char* key;
    const char* policy;
    // For an interstitial, "closed" gives the same lines as a plain fill, since there is no reward
    // to lose. For a rewarded ad it removes the reward line, and "late-reward" puts that line
    // after the close.
    Lines afterShow;  // steps 1 and 2 after the show, joined
  } cases[] = {
      {"A.rewarded", "fill", {"opening rewarded", "started rewarded", "rewarded rewarded", "closed rewarded"}},
      {"A.rewarded", "fill,late-reward", {"opening rewarded", "started rewarded", "closed rewarded", "rewarded rewarded"}},
      {"A.rewarded", "fill,closed", {"opening rewarded", "started rewarded", "closed rewarded"}},
      {"A.interstitial", "fill", {"opening interstitial", "closed interstitial"}},
      {"B.interstitial", "fill", {"impression interstitial", "closed interstitial", "destroyed interstitial"}},
      {"B.interstitial", "fill,closed", {"impression interstitial", "closed interstitial", "destroyed interstitial"}},
      {"B.interstitial", "fill,destroyed", {"impression interstitial", "destroyed interstitial"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.policy);
    AdSdk sdk;  // each case its own run
    Lines got;
    sdk.SetObserver([&](const AdReport& r) {
      // Leaves out the lines of loading and of the Show call, so that got holds only what the
      // shown ad delivers.
      if (r.ad != "load" && r.ad != "show" && r.ad != "loaded") got.push_back(r.ad + " " + r.format);
    });
    sdk.SetPolicy(c.key, c.policy);
    // Hides the different ad types behind one call, so the steps and checks below are shared by
    // all cases.
    std::function<bool()> show;
    std::shared_ptr<void> keep;
    if (std::string(c.key) == "A.rewarded") {
      // The rewarded video is one shared object, so it is captured by reference, while the
      // interstitials are held by shared pointers.
      auto& ad = a::RewardBasedVideoAd::Instance();
      ad.LoadAd({}, "test-reward-a");
      show = [&ad] { return ad.Show(); };
    } else if (std::string(c.key) == "A.interstitial") {
      auto ad = std::make_shared<a::InterstitialAd>("test-inter-a");
      ad->LoadAd({});
      keep = ad;
      show = [ad] { return ad->Show(); };
    } else {
      auto ad = std::make_shared<b::InterstitialAd>("test-inter-b");
      ad->LoadAd();
      keep = ad;
      show = [ad] { return ad->Show(); };
    }
    // One step is enough, as every policy in the table fills after a single frame.
    sdk.Step();
    ASSERT_TRUE(show());
    // Guards the rule that no callback runs inside Show, where the caller may not be ready for it.
    EXPECT_TRUE(got.empty());
    sdk.Step();
    sdk.Step();
    EXPECT_EQ(got, c.afterShow);
    got.clear();
    sdk.Step();
    EXPECT_TRUE(got.empty()) << "nothing more";
  }
}

TEST_F(AdSdkTest, ShowFailureNoFillAndManual) {
  sdk_.SetPolicy("A.rewarded", "fill,showfail");
  auto& video = a::RewardBasedVideoAd::Instance();
  video.LoadAd({}, "test-reward-a");
  Step();
  // The ad has loaded, yet Show returns false, and the two steps after it must stay silent too.
  EXPECT_FALSE(video.Show());
  EXPECT_EQ(Step(), Lines{});
  EXPECT_EQ(Step(), Lines{});

  // Fails in the second step, so the result of the first one is not looked at.
  sdk_.SetPolicy("B.interstitial", "nofill:2:No fill");
  auto b = std::make_shared<b::InterstitialAd>("test-inter-b");
  std::string error;
  b->InterstitialAdDidFailWithError += [&](const std::string& e) { error = e; };
  b->LoadAd();
  Step();
  EXPECT_EQ(Step(), Lines{"failed interstitial"});
  EXPECT_EQ(error, "No fill");
  EXPECT_FALSE(b->Show());

  // Manual: waits for the driver, which answers in the next step.
  sdk_.SetPolicy("B.interstitial", "fill,manual");
  // A new ad replaces the failed one, so that the load runs under the new policy.
  b = std::make_shared<b::InterstitialAd>("test-inter-b");
  b->LoadAd();
  Step();
  std::string why;
  // Driving before the show is refused, and the reason comes back through why.
  EXPECT_FALSE(sdk_.DriveShown(Drive::Watch, why));
  EXPECT_EQ(why, "no ad on show waits for the driver");
  ASSERT_TRUE(b->Show());
  EXPECT_EQ(Step(), Lines{"impression interstitial"});
  // Without an answer from the driver the ad stays open, however many frames pass.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Step(), Lines{});
  EXPECT_TRUE(sdk_.DriveShown(Drive::Destroy, why));
  EXPECT_EQ(Step(), Lines{"destroyed interstitial"});
  // The ad ended with the destroy, so there is nothing left to close.
  EXPECT_FALSE(sdk_.DriveShown(Drive::Close, why));

  // Network A's screens are closed, never destroyed.
  sdk_.SetPolicy("A.rewarded", "fill,manual");
  video.LoadAd({}, "test-reward-a");
  Step();
  ASSERT_TRUE(video.Show());
  // Takes the step in which the ad opens, so that the last check sees only the answer to the
  // driver.
  Step();
  // A refused drive leaves the ad waiting, which is why Watch still works on the next line.
  EXPECT_FALSE(sdk_.DriveShown(Drive::Destroy, why));
  EXPECT_TRUE(sdk_.DriveShown(Drive::Watch, why));
  EXPECT_EQ(Step(), (Lines{"rewarded rewarded", "closed rewarded"}));
}

TEST_F(AdSdkTest, ADestroyedAdDeliversNothingAndABannerShowsOnLoad) {
  sdk_.SetPolicy("A.banner", "fill:2");
  auto banner = std::make_shared<a::BannerView>("test-banner-a", a::AdSize::Banner, a::AdPosition::Bottom);
  int loaded = 0;
  banner->OnAdLoaded += [&] { ++loaded; };
  banner->LoadAd({});
  // One of the two frames passes, so the load is still under way when the banner is destroyed.
  Step();
  banner->Destroy();
  EXPECT_EQ(reports_, Lines{"destroy banner"});
  banner->Destroy();
  EXPECT_EQ(reports_.size(), 1u) << "destroyed once";
  // This would have been the second frame, in which the load was due.
  EXPECT_EQ(Step(), Lines{});
  EXPECT_EQ(loaded, 0);

  auto view = std::make_shared<b::AdView>("test-banner-b", b::AdSize::BannerHeight50);
  // Shows the banner from inside its own load callback, so both lines fall in one step and the
  // impression follows in the next. Capturing by reference keeps the view from owning itself
  // through its handler.
  view->AdViewDidLoad += [&] { view->Show(b::AdPosition::Bottom); };
  view->LoadAd();
  EXPECT_EQ(Step(), (Lines{"loaded banner", "show banner"}));
  EXPECT_TRUE(view->IsShown());
  EXPECT_EQ(Step(), Lines{"impression banner"});
}

TEST_F(AdSdkTest, RepeatedLoadsOfTheSharedVideoJoinOneRequest) {
  auto& video = a::RewardBasedVideoAd::Instance();
  int loaded = 0;
  video.OnAdLoaded += [&] { ++loaded; };
  video.LoadAd({}, "test-reward-a");
  video.LoadAd({}, "test-reward-a");
  EXPECT_EQ(reports_, (Lines{"load rewarded", "load rewarded"}));
  Step();
  // A separate second request would have time to finish here and raise the count to 2.
  Step();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(&video, &a::RewardBasedVideoAd::Instance());
}

// A plain TEST, without the fixture, because the fixture's sdk_ would be the current one and no
// exception would come.
TEST(AdSdkNoRunTest, AdsNeedTheirSdk) {
  EXPECT_EQ(AdSdk::Current(), nullptr);
  EXPECT_THROW(a::InterstitialAd("x"), std::logic_error);
}

}  // namespace
}  // namespace platform::ads
