// Ads as a host session meets them: which network the launch chooses, the
// test devices each network is told, and the rewarded offers of the editor
// driven by the user's taps, on both networks, to their end states.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HostSession.h"
#include "engine/render/Image.h"
#include "tests/scenes/HostScript.h"
#include "tests/support/Golden.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/SyntheticSongs.h"

namespace quib::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class AdsHostTest : public HostScriptTest {
 protected:
  // The installation's ad setting (the file --ad-ids names), in this test's folder.
  std::string Setting(const Json& j) {
    fs::create_directories(data_);
    const fs::path file = data_ / "ad-ids.json";
    std::ofstream(file) << j.dump();
    return file.string();
  }
  // The SDK lines of one network and format ("" for the SDK's own), in order.
  static std::vector<Json> AdLines(const HostTranscript& r, const std::string& network, const std::string& format) {
    std::vector<Json> out;
    for (auto& l : r.lines)
      if (l.contains("ad") && l.value("network", "") == network && l.value("format", "") == format) out.push_back(l);
    return out;
  }
};

TEST_F(AdsHostTest, TheRunChoosesTheNetworkAndEachSdkHearsItsTestDevices) {
  struct Case {
    const char* network;  // --ad-network, or none
    bool devices;         // the setting names test devices
  } cases[] = {{nullptr, true}, {"B", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network ? c.network : "default");
    fs::remove_all(data_);
    std::vector<std::string> args = {"--log", "--screen", "180x320"};
    if (c.network) args.insert(args.end(), {"--ad-network", c.network});
    if (c.devices)
      args.insert(args.end(), {"--ad-ids", Setting({{"testGoogleDeviceId", {"dev-a1", "dev-a2"}},
                                                    {"testFBAdDeviceId", "dev-b"}})});
    HostTranscript r = Host(args, Launch() + "{\"inspect\": \"ADManager\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const bool b = c.network != nullptr;

    // Both networks start with the app; B registers its test device at once.
    auto sdkB = AdLines(r, "B", "");
    ASSERT_FALSE(sdkB.empty());
    EXPECT_EQ(sdkB[0]["ad"], "initialize");
    if (c.devices) {
      ASSERT_EQ(sdkB.size(), 2u);
      EXPECT_EQ(sdkB[1], (Json{{"ad", "test-device"}, {"network", "B"}, {"testDevices", {"dev-b"}}}));
    } else {
      EXPECT_EQ(sdkB.size(), 1u) << "no test device when the setting names none";
    }

    // The editor's banner comes from the chosen network; A's request names A's test devices.
    auto bannerA = AdLines(r, "A", "banner"), bannerB = AdLines(r, "B", "banner");
    ASSERT_FALSE((b ? bannerB : bannerA).empty());
    EXPECT_TRUE((b ? bannerA : bannerB).empty());
    const Json load = (b ? bannerB : bannerA)[0];
    EXPECT_EQ(load["ad"], "load");
    EXPECT_EQ(load["unit"], b ? "test-banner-b" : "test-banner-a");
    if (c.devices) EXPECT_EQ(load["testDevices"], (Json{"dev-a1", "dev-a2"}));
    else EXPECT_FALSE(load.contains("testDevices"));

    // The launch logs the type it found, then sets the run's choice.
    EXPECT_TRUE(r.Logged("Received call back : Google"));
    EXPECT_EQ(r.Inspected("ADManager", "ADManager")["aDType"], b ? "Facebook" : "Google");
  }
  EXPECT_THROW(app::ParseHostOptions({"--ad-network", "C"}), std::invalid_argument);
}

// With test ids off, a request names the setting's live id; with none set
// for a format, nothing is requested and the log says why.
TEST_F(AdsHostTest, LiveUnitIdsComeFromTheSetting) {
  struct Case {
    const char* network;
    const char* unit;  // the banner's live id in the setting; none when null
  } cases[] = {{"A", "live-banner-a"}, {"B", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network);
    fs::remove_all(data_);
    Json setting = {{"isTestEnabled", false}};
    if (c.unit) setting[std::string(c.network) == "A" ? "GoogleBannerId" : "FacebookBannerId"] = c.unit;
    HostTranscript r = Host({"--log", "--screen", "180x320", "--ad-network", c.network, "--ad-ids", Setting(setting)},
                            Launch());
    ASSERT_EQ(r.status, 0) << r.err;
    auto banner = AdLines(r, c.network, "banner");
    if (c.unit) {
      ASSERT_FALSE(banner.empty());
      EXPECT_EQ(banner[0]["unit"], c.unit);
    } else {
      EXPECT_TRUE(banner.empty());
      EXPECT_TRUE(r.Logged("Ads: no live unit id for the network B banner; nothing requested"));
    }
  }
}

// --- the rewarded offers, as the user goes through them ---

enum class Offer { Template, Theme, Transition, Watermark };
enum class Outcome { Watched, ClosedEarly, Destroyed, NoFill, NoFillRewarded, ShowFailure, CancelLoading, OfferCancelled };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Watched: return "watched";
    case Outcome::ClosedEarly: return "closed early";
    case Outcome::Destroyed: return "destroyed without a close";
    case Outcome::NoFill: return "no fill";
    case Outcome::NoFillRewarded: return "no fill, rewarded anyway";
    case Outcome::ShowFailure: return "show failure";
    case Outcome::CancelLoading: return "cancelled while loading";
    case Outcome::OfferCancelled: return "offer cancelled";
  }
  return "?";
}

constexpr const char* kPopUps[] = {"UnlockParticlePanel", "UnlockThemePanel", "UnlockTranscationPanel",
                                   "WaterMarkPanel",      "AdLoadingPanel",   "AdNotLoadedPanel"};
constexpr const char* kWatermarkButton = "EditorCanvas/TopBar/RemoveWatermarkButton";

// What the user taps for each offer: the buttons that open it, its watch
// and cancel buttons, and what a reward writes.
struct OfferPaths {
  std::vector<std::string> open;
  std::string watch, cancel;
  std::string key;       // the preference a reward writes; empty for the watermark
  std::string unlocked;  // the log line of the unlock, where it has one
  std::string lockMark;  // the card's locked look, gone once unlocked
  std::string panel;  // the offer's pop-up
};

OfferPaths PathsOf(Offer o) {
  switch (o) {
    case Offer::Template:
      // The strip is open once the user's data is in.
      return {{"EditorCanvas/LyricsTemplateScroller/TemplateScroll/LyricButtonParent/2/Unlock"},
              "EditorCanvas/UnlockParticlePanel/UnlockParticlePanelBox/UnlockParticleWatch",
              "EditorCanvas/UnlockParticlePanel/UnlockParticlePanelBox/UnlockParticleCancel",
              "102",
              " Unlocking template !!!! :- 102",
              "EditorCanvas/LyricsTemplateScroller/TemplateScroll/LyricButtonParent/2/Unlock",
              "UnlockParticlePanel"};
    case Offer::Theme:
      return {{"EditorCanvas/BottomBar/Themes/ThemesButton",
               "EditorCanvas/ThemePanel/ThemePanelScroll/ThemePanelContent/Bold/Thumb/Locked/UnlockTap"},
              "EditorCanvas/UnlockThemePanel/UnlockThemePanelBox/UnlockThemeWatch",
              "EditorCanvas/UnlockThemePanel/UnlockThemePanelBox/UnlockThemeCancel",
              "THM54",
              "",
              "EditorCanvas/ThemePanel/ThemePanelScroll/ThemePanelContent/Bold/Thumb/Locked",
              "UnlockThemePanel"};
    case Offer::Transition:
      return {{"EditorCanvas/BottomBar/Transactions/TransitionsButton",
               "EditorCanvas/TransactionPanel/TransactionPanelScroll/TransactionPanelContent/Zoom/Thumb/Locked/UnlockTap"},
              "EditorCanvas/UnlockTranscationPanel/UnlockTranscationPanelBox/UnlockTransitionWatch",
              "EditorCanvas/UnlockTranscationPanel/UnlockTranscationPanelBox/UnlockTransitionCancel",
              "TRN3",
              " Unlocking Theme !!! : 3",
              "EditorCanvas/TransactionPanel/TransactionPanelScroll/TransactionPanelContent/Zoom/Thumb/Locked",
              "UnlockTranscationPanel"};
    case Offer::Watermark:
      return {{kWatermarkButton},
              "EditorCanvas/WaterMarkPanel/WaterMarkPanelBox/WaterMarkWatch",
              "EditorCanvas/WaterMarkPanel/WaterMarkPanelBox/WaterMarkCancel",
              "",
              "",
              "",
              "WaterMarkPanel"};
  }
  return {};
}

class RewardedOffersThroughTheHost : public AdsHostTest {
 protected:
  void SetUp() override {
    AdsHostTest::SetUp();
    media_ = Media();
    // A short song keeps the export after each row brief.
    std::vector<float> tone(22050 * 3 / 10);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * static_cast<float>(std::sin(i * 0.06));
    quibtest::WriteWav(media_ / "song.wav", tone, 22050, 1);
    for (int i = 0; i < 3; ++i) {
      const uint32_t colours[] = {0xffc03020u, 0xff2080c0u, 0xff30a040u};
      Pattern p{8, 8, std::vector<uint32_t>(64, colours[i])};
      WriteBytes((media_ / ("photo" + std::to_string(i) + ".png")).string(), EncodePhoto(p, PhotoFormat::Png));
    }
    catalogue_ = SampleCatalogue();
  }
  // The host app's deliveries: the catalogue, then the user's song and photo
  // (three photos for the transitions, which only a slideshow offers).
  std::string Deliveries(Offer offer) const {
    const bool several = offer == Offer::Transition;
    std::string photos = (media_ / "photo0.png").string();
    if (several) photos += "?" + (media_ / "photo1.png").string() + "?" + (media_ / "photo2.png").string();
    const Json user = {{"TemplateId", 1},
                       {"sound", (media_ / "song.wav").string()},
                       {"image", photos},
                       {"ThemeId", several ? "-1" : "0"},
                       {"lyricsContent", "[00:00.10]one\n"}};
    return Message("LoadJsonData", "LoadJson", catalogue_) +
           Message("CategoryManagement", several ? "OnLoadUserDataWithMultiple" : "OnLoadUserData", user.dump()) +
           Line({{"advance", 0.3}});
  }

  // One row: a fresh session on `network` in which the user opens the offer,
  // answers it, sees the end, closes what is left, and then exports, watching
  // the export's interstitial to its close.
  void Row(Offer offer, bool b, Outcome outcome);
  // Each outcome on one network, one session a row.
  void Rows(Offer offer, bool b) {
    for (Outcome o : {Outcome::Watched, b ? Outcome::Destroyed : Outcome::ClosedEarly, Outcome::NoFill,
                      Outcome::NoFillRewarded, Outcome::ShowFailure, Outcome::CancelLoading, Outcome::OfferCancelled}) {
      SCOPED_TRACE(Name(o));
      Row(offer, b, o);
    }
  }

  fs::path media_;
  std::string catalogue_;
};

// The mean of one channel sum over a rectangle given in fractions of the picture.
double Brightness(const engine::Image& img, double x0, double y0, double x1, double y1) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
    for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x, ++n) {
      const uint32_t p = img.Row(y)[x];
      sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
    }
  return n ? sum / n : 0;
}

void RewardedOffersThroughTheHost::Row(Offer offer, bool b, Outcome outcome) {
  const OfferPaths paths = PathsOf(offer);
  const std::string format = b ? "interstitial" : "rewarded";
  const char* policy = "fill";
  switch (outcome) {
    case Outcome::ClosedEarly: policy = "fill,closed"; break;
    case Outcome::Destroyed: policy = "fill,destroyed"; break;
    case Outcome::NoFill:
    case Outcome::NoFillRewarded: policy = "nofill:No fill"; break;
    case Outcome::ShowFailure: policy = "fill,showfail"; break;
    case Outcome::CancelLoading: policy = "fill:30"; break;  // answers after the cancel
    default: break;
  }
  const bool requested = outcome != Outcome::OfferCancelled;
  const bool rewarded = outcome == Outcome::Watched || outcome == Outcome::NoFillRewarded;
  const bool notLoaded =
      outcome == Outcome::NoFill || outcome == Outcome::NoFillRewarded || outcome == Outcome::ShowFailure;
  const bool shown = requested && outcome != Outcome::CancelLoading && !notLoaded;

  fs::remove_all(data_);
  const std::string setting = Setting({{"shouldRewardIfAdFailed", outcome == Outcome::NoFillRewarded}});
  fs::create_directories(data_ / "videos");
  std::string script = Launch() + Deliveries(offer) + Line({{"screenshot", (data_ / "before.png").string()}});
  // A panel slides in within 0.3 s; a pop-up grows in over 0.6 s.
  for (size_t i = 0; i < paths.open.size(); ++i)
    script += Line({{"click", paths.open[i]}}) + Line({{"advance", i + 1 < paths.open.size() ? 0.3 : 0.6}});
  script += Line({{"inspect", "EditorCanvas/" + paths.panel}});
  script += Line({{"click", outcome == Outcome::OfferCancelled ? paths.cancel : paths.watch}});
  if (outcome == Outcome::CancelLoading)
    script += Line({{"advance", 0.3}}) + Line({{"click", "EditorCanvas/AdLoadingPanel/AdLoadingPanelBox/AdLoadingCancel"}});
  script += Line({{"advance", 1.0}}) + Line({{"screenshot", (data_ / "end.png").string()}});
  for (const char* p : kPopUps) script += Line({{"inspect", std::string("EditorCanvas/") + p}});
  script += Line({{"inspect", "ExportController"}}) + Line({{"inspect", kWatermarkButton}}) +
            Line({{"inspect", "ADManager/GoogleAds"}}) + Line({{"inspect", "ADManager/FaceBookAds"}});
  if (!paths.key.empty()) script += Line({{"pref", paths.key}});
  if (!paths.lockMark.empty()) script += Line({{"inspect", paths.lockMark}});
  if (notLoaded)
    script += Line({{"click", "EditorCanvas/AdNotLoadedPanel/AdNotLoadedPanelBox/AdNotLoadedClose"}}) +
              Line({{"advance", 0.3}}) + Line({{"inspect", "EditorCanvas/AdNotLoadedPanel"}});
  // The export: its interstitial, network B's whatever the row's network,
  // is watched to its close once the rate-us prompt is declined; its close
  // raises B's reward events. Leaving the editor drops every handler a flow
  // subscribed, so what a row could leave behind shows in the handler counts
  // below; the export shows what the user gets next: the watermark removal
  // spent on one video and not renewed, nothing unlocked.
  const bool exported = b && requested && (offer == Offer::Watermark || outcome == Outcome::Destroyed);
  if (exported)
    script += Line({{"ads", {{"B.interstitial", "fill"}}}}) + Line({{"click", "EditorCanvas/TopBar/ExportButton"}}) +
            Line({{"advance", 0.6}}) + Line({{"to", "DialogManager"}, {"method", "OnStopCapturing"}, {"arg", "ads"}}) +
            Line({{"advance", 0.4}}) + Line({{"click", "DialogCanvas/RateUsPanel/LaterButton"}}) +
            Line({{"advance", 0.8}}) + (paths.key.empty() ? "" : Line({{"pref", paths.key}})) +
              Line({{"inspect", "ExportController"}}) + Line({{"inspect", kWatermarkButton}});

  HostTranscript r = Host({"--log", "--screen", "180x320", "--ad-network", b ? "B" : "A", "--ads",
                           Json{{b ? "B.interstitial" : "A.rewarded", policy}}.dump(), "--ad-ids", setting,
                           "--video-dir", (data_ / "videos").string()},
                          script);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;

  // What the user sees at the end: the screen dimmed under a pop-up only
  // when the ad-not-loaded one is left, and that is the one shown.
  const engine::Image before = LoadPng((data_ / "before.png").string()), end = LoadPng((data_ / "end.png").string());
  const double topBar = Brightness(end, 0.75, 0.01, 0.99, 0.08) / Brightness(before, 0.75, 0.01, 0.99, 0.08);
  if (notLoaded) EXPECT_LT(topBar, 0.8) << "a pop-up dims the screen";
  else EXPECT_GT(topBar, 0.95) << "no pop-up is left on the screen";
  EXPECT_EQ(r.Inspected("EditorCanvas/" + paths.panel, "PopUpDetails")["isActive"], true) << "the offer is shown";
  if (offer == Offer::Template) {
    // The offered card (light, at the preview's top) is on show only once it is unlocked.
    const double card = Brightness(end, 0.3, 0.19, 0.7, 0.3) / Brightness(before, 0.3, 0.19, 0.7, 0.3);
    if (rewarded) EXPECT_GT(card, 1.5) << "the unlocked template is on show";
    else EXPECT_LT(card, 1.2) << "the offered template is not left in the preview";
    // And the choice the export makes agrees: the catalogue template once unlocked, else the built-in one.
    const Json chosen = r.Inspected("ExportController", "ExportController");
    EXPECT_EQ(chosen["shouldLoadPartileFromBundle"], rewarded);
    if (rewarded) EXPECT_EQ(chosen["lyricTemplateToUnlock"], 102);
  }
  for (const char* p : kPopUps)
    EXPECT_EQ(r.Inspected(std::string("EditorCanvas/") + p, "PopUpDetails", p == paths.panel ? 1 : 0)["isActive"],
              notLoaded && std::string(p) == "AdNotLoadedPanel")
        << p;
  if (notLoaded) EXPECT_EQ(r.Inspected("EditorCanvas/AdNotLoadedPanel", "PopUpDetails", 1)["isActive"], false);

  // The keys written, the watermark's state.
  const Json selection = r.Inspected("ExportController", "ExportController");
  const Json button = r.lines[r.IndexOf([](const Json& l) { return l.value("inspect", "") == kWatermarkButton; })];
  if (offer == Offer::Watermark) {
    EXPECT_EQ(selection["shouldRemoveWatermark"], rewarded);
    EXPECT_EQ(button["object"]["active"], !rewarded);
  } else {
    EXPECT_EQ(selection["shouldRemoveWatermark"], false);
    EXPECT_EQ(button["object"]["active"], true);
    const int at = r.IndexOfKey("pref");
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.lines[at]["value"], rewarded ? Json(1) : Json(nullptr)) << paths.key;
    if (!paths.unlocked.empty()) EXPECT_EQ(r.Logged(paths.unlocked), rewarded);
    if (!paths.lockMark.empty()) {
      const int at = r.IndexOf([&](const Json& l) { return l.value("inspect", "") == paths.lockMark; });
      ASSERT_GE(at, 0);
      EXPECT_EQ(r.lines[at]["object"]["active"], !rewarded) << "the card's lock";
    }
  }

  // No reward handler left on either network.
  const Json a = r.Inspected("ADManager/GoogleAds", "GoogleADHandlers")["runtime"];
  const Json fb = r.Inspected("ADManager/FaceBookAds", "FacebookManager")["runtime"];
  for (const char* e : {"DoRewardByUnlockingEffect", "DoRewardToUserWaterMark", "onRewardAdLoaded", "onRewardAdFailedToLoad"})
    EXPECT_EQ(a[e], 0) << "A " << e;
  for (const char* e : {"DoRewardByUnlockingEffect", "DoRewardToUserWaterMark", "onInterstitialAdLoaded",
                        "onInterstitialAdFailedToLoad"})
    EXPECT_EQ(fb[e], 0) << "B " << e;

  // The ad as the network saw it, up to the end of the row.
  const int rowEnd = r.IndexOf([](const Json& l) { return l.value("inspect", "") == "ADManager/FaceBookAds"; });
  int loads = 0, shows = 0, loaded = 0;
  for (int i = 0; i < rowEnd; ++i) {
    const Json& l = r.lines[i];
    if (!l.contains("ad") || l.value("network", "") != (b ? "B" : "A") || l.value("format", "") != format) continue;
    loads += l["ad"] == "load";
    loaded += l["ad"] == "loaded";
    shows += l["ad"] == "show" && !l.contains("message");
  }
  EXPECT_EQ(loads, requested ? 1 : 0);
  EXPECT_EQ(shows, shown ? 1 : 0);
  if (outcome == Outcome::CancelLoading) EXPECT_EQ(loaded, 1) << "the ad answers after the cancel and is not shown";

  // The log lines of the flow.
  auto count = [&](const std::string& text) {
    int n = 0;
    for (auto& l : r.log) n += l.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count(std::string(" Requesting for reward ad.! ") + (b ? "Facebook" : "Google")), requested ? 1 : 0);
  EXPECT_EQ(count("Rewarding to user.!"), rewarded && offer != Offer::Watermark ? 1 : 0);
  if (!b) EXPECT_EQ(r.Logged("User is rewarded.!"), outcome == Outcome::Watched);
  if (outcome == Outcome::Destroyed) {
    EXPECT_TRUE(r.Logged("Interstitial activity destroyed without being closed first."));
    EXPECT_TRUE(r.Logged("Game should resume."));
  }
  if (outcome == Outcome::NoFill || outcome == Outcome::NoFillRewarded)
    EXPECT_TRUE(r.Logged(b ? "Interstitial ~Facebook ad failed to load with error: No fill"
                           : "HandleRewardedAdFailedToLoad event received with message: No fill"));

  // The export's interstitial was watched and closed, and rewarded nothing:
  // no key, no watermark removal renewed (a removal lasts one export).
  if (!exported) return;
  int exportCloses = 0;
  for (size_t i = rowEnd; i < r.lines.size(); ++i)
    exportCloses += r.lines[i].value("ad", "") == "closed" && r.lines[i].value("network", "") == "B";
  EXPECT_EQ(exportCloses, 1) << "the export's interstitial is shown and closed";
  EXPECT_EQ(r.Calls("QuibShareActivity").size(), 1u);
  if (!paths.key.empty()) {
    const int at = r.IndexOfKey("pref", 1);
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.lines[at]["value"], rewarded ? Json(1) : Json(nullptr)) << "after the export";
  }
  EXPECT_EQ(r.Inspected("ExportController", "ExportController", 1)["shouldRemoveWatermark"], false);
  const int again = r.IndexOf([n = 0](const Json& l) mutable { return l.value("inspect", "") == kWatermarkButton && n++ == 1; });
  ASSERT_GE(again, 0);
  EXPECT_EQ(r.lines[again]["object"]["active"], true) << "back in the editor the watermark is offered again";
}

TEST_F(RewardedOffersThroughTheHost, TemplateOfferOnNetworkA) { Rows(Offer::Template, false); }
TEST_F(RewardedOffersThroughTheHost, TemplateOfferOnNetworkB) { Rows(Offer::Template, true); }
TEST_F(RewardedOffersThroughTheHost, ThemeOfferOnNetworkA) { Rows(Offer::Theme, false); }
TEST_F(RewardedOffersThroughTheHost, ThemeOfferOnNetworkB) { Rows(Offer::Theme, true); }
TEST_F(RewardedOffersThroughTheHost, TransitionOfferOnNetworkA) { Rows(Offer::Transition, false); }
TEST_F(RewardedOffersThroughTheHost, TransitionOfferOnNetworkB) { Rows(Offer::Transition, true); }
TEST_F(RewardedOffersThroughTheHost, WatermarkOfferOnNetworkA) { Rows(Offer::Watermark, false); }
TEST_F(RewardedOffersThroughTheHost, WatermarkOfferOnNetworkB) { Rows(Offer::Watermark, true); }

// The pending ids: a theme offer cancelled leaves its id, and the template
// offer watched next clears it, so the reward goes to the template.
TEST_F(RewardedOffersThroughTheHost, ATemplateOfferWatchedAfterACancelledThemeOfferRewardsTheTemplate) {
  const OfferPaths theme = PathsOf(Offer::Theme), tpl = PathsOf(Offer::Template);
  std::string script = Launch() + Deliveries(Offer::Template);
  for (auto& path : theme.open) script += Line({{"click", path}}) + Line({{"advance", 0.6}});
  script += Line({{"click", theme.cancel}}) + Line({{"advance", 0.7}}) + Line({{"inspect", "ExportController"}}) +
            Line({{"click", "EditorCanvas/BottomBar/TemplatesButton"}}) + Line({{"advance", 0.3}}) +
            Line({{"click", tpl.open.back()}}) + Line({{"advance", 0.6}}) + Line({{"click", tpl.watch}}) +
            Line({{"advance", 1.0}}) + Line({{"pref", tpl.key}}) + Line({{"pref", theme.key}}) +
            Line({{"inspect", "ExportController"}});
  HostTranscript r = Host({"--log", "--screen", "180x320"}, script);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
  EXPECT_EQ(r.Inspected("ExportController", "ExportController")["themeToUnlock"], 54) << "a cancel leaves the pending id";
  EXPECT_EQ(r.lines[r.IndexOfKey("pref", 0)]["value"], 1);
  EXPECT_EQ(r.lines[r.IndexOfKey("pref", 1)]["value"], nullptr);
  EXPECT_TRUE(r.Logged(" Unlocking template !!!! :- 102"));
  const Json after = r.Inspected("ExportController", "ExportController", 1);
  EXPECT_EQ(after["themeToUnlock"], 0);
  // The unlocked template is then chosen, and its load records it as the one on show.
  EXPECT_EQ(after["lyricTemplateToUnlock"], 102);
  EXPECT_EQ(after["shouldLoadPartileFromBundle"], true);
}

// The user leaves the editor mid-flow for the host app's screens and comes
// back with new photos: the intake ends the exchange, so the ad that then
// loads shows nothing and the one on show, watched, unlocks nothing.
TEST_F(RewardedOffersThroughTheHost, NewUserDataMidFlowEndsTheOffer) {
  const OfferPaths theme = PathsOf(Offer::Theme);
  struct Case {
    const char* network;
    const char* policy;
    const char* afterData;  // what the user does once back, if anything
  } cases[] = {{"A", "fill:30", nullptr}, {"B", "fill,manual", R"({"ad": "watch"})"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network);
    fs::remove_all(data_);
    const bool b = std::string(c.network) == "B";
    std::string script = Launch() + Deliveries(Offer::Theme);
    for (size_t i = 0; i < theme.open.size(); ++i)
      script += Line({{"click", theme.open[i]}}) + Line({{"advance", i + 1 < theme.open.size() ? 0.3 : 0.6}});
    script += Line({{"click", theme.watch}}) + Line({{"advance", 0.3}}) + Deliveries(Offer::Theme);
    if (c.afterData) script += std::string(c.afterData) + "\n";
    script += Line({{"advance", 1.0}}) + Line({{"inspect", "EditorCanvas/AdLoadingPanel"}}) +
              Line({{"inspect", "ADManager/GoogleAds"}}) + Line({{"inspect", "ADManager/FaceBookAds"}}) +
              Line({{"pref", theme.key}});
    HostTranscript r = Host({"--log", "--screen", "180x320", "--ad-network", c.network, "--ads",
                             Json{{b ? "B.interstitial" : "A.rewarded", c.policy}}.dump()},
                            script);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
    const std::string format = b ? "interstitial" : "rewarded";
    int shows = 0, closes = 0;
    for (auto& l : r.lines)
      if (l.value("network", "") == c.network && l.value("format", "") == format) {
        shows += l["ad"] == "show";
        closes += l["ad"] == "closed";
      }
    EXPECT_EQ(shows, b ? 1 : 0) << "A's ad answers after the new data and is not shown";
    EXPECT_EQ(closes, b ? 1 : 0);
    EXPECT_EQ(r.Inspected("EditorCanvas/AdLoadingPanel", "PopUpDetails")["isActive"], false);
    for (const Json& h : {r.Inspected("ADManager/GoogleAds", "GoogleADHandlers")["runtime"],
                          r.Inspected("ADManager/FaceBookAds", "FacebookManager")["runtime"]}) {
      EXPECT_EQ(h["DoRewardByUnlockingEffect"], 0);
      EXPECT_EQ(h["DoRewardToUserWaterMark"], 0);
    }
    EXPECT_EQ(r.lines[r.IndexOfKey("pref")]["value"], nullptr);
    EXPECT_FALSE(r.Logged("Rewarding to user.!"));
  }
}

// Off the device no network exists: the watermark watch removes the
// watermark at once, a theme watch leaves the ad-loading pop-up up until the
// user cancels it; neither asks for an ad.
TEST_F(RewardedOffersThroughTheHost, OffTheDeviceNothingIsRequested) {
  const OfferPaths watermark = PathsOf(Offer::Watermark), theme = PathsOf(Offer::Theme);
  const std::string loading = "EditorCanvas/AdLoadingPanel";
  const std::string cancel = "EditorCanvas/AdLoadingPanel/AdLoadingPanelBox/AdLoadingCancel";
  std::string script = Launch(false) + Line({{"advance", 0.2}});
  for (const OfferPaths* o : {&watermark, &theme}) {
    for (size_t i = 0; i < o->open.size(); ++i)
      script += Line({{"click", o->open[i]}}) + Line({{"advance", i + 1 < o->open.size() ? 0.3 : 0.6}});
    script += Line({{"click", o->watch}}) + Line({{"advance", 1.0}}) + Line({{"inspect", loading}}) +
              Line({{"inspect", "ExportController"}}) + Line({{"click", cancel}}) + Line({{"advance", 0.7}}) +
              Line({{"inspect", loading}});
  }
  script += Line({{"pref", theme.key}});
  HostTranscript r = Host({"--standalone", "--log", "--screen", "180x320"}, script);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
  EXPECT_EQ(r.IndexOfKey("ad"), -1) << "no ad line off the device";
  for (int flow : {0, 1}) {
    SCOPED_TRACE(flow ? "theme" : "watermark");
    EXPECT_EQ(r.Inspected(loading, "PopUpDetails", 2 * flow)["isActive"], true) << "left up until cancelled";
    EXPECT_EQ(r.Inspected(loading, "PopUpDetails", 2 * flow + 1)["isActive"], false);
    EXPECT_EQ(r.Inspected("ExportController", "ExportController", flow)["shouldRemoveWatermark"], true);
  }
  EXPECT_EQ(r.lines[r.IndexOfKey("pref")]["value"], nullptr);
  EXPECT_FALSE(r.Logged("Rewarding to user.!"));
}

}  // namespace
}  // namespace quib::test
