// Themes and transitions as the user meets them in hosted sessions: a locked
// card's offer, the ad watched to its end, and what the editor shows when it
// starts again on the same data folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/scenes/HostScript.h"
#include "tests/support/Golden.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/Pictures.h"
#include "tests/support/SyntheticSongs.h"

namespace quib::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One locked item of each strip: how the user reaches its offer and what its
// unlock shows.
struct Item {
  const char* name;
  bool several;         // a transition: three photos, a slideshow
  const char* open;     // the bottom bar's button of its panel
  const char* card;     // its card in the strip
  const char* watch;    // its offer's watch button
  const char* key;      // what the reward writes
  const char* clicked;  // the card's log line
  const char* preview, *offerPreview, *applied;
  const char* object;  // the placed copy's name
};
constexpr Item kItems[] = {
    {"Bold", false, "EditorCanvas/BottomBar/Themes/ThemesButton",
     "EditorCanvas/ThemePanel/ThemePanelScroll/ThemePanelContent/Bold",
     "EditorCanvas/UnlockThemePanel/UnlockThemePanelBox/UnlockThemeWatch", "THM54", "Locked theme is clicked.! Bold",
     "EditorCanvas/PreviewPanel/ThemePreview", "EditorCanvas/PreviewPanel/ThemeUnlockPreview", "Neon", "Bold"},
    {"Zoom", true, "EditorCanvas/BottomBar/Transactions/TransitionsButton",
     "EditorCanvas/TransactionPanel/TransactionPanelScroll/TransactionPanelContent/Zoom",
     "EditorCanvas/UnlockTranscationPanel/UnlockTranscationPanelBox/UnlockTransitionWatch", "TRN3",
     "Found On Unlock Tranction Click event.!", "EditorCanvas/PreviewPanel/TransitionPreview",
     "EditorCanvas/PreviewPanel/TransitionUnlockPreview", "Crossfade", "ZoomThrough"},
};

class ItemsHostTest : public HostScriptTest {
 protected:
  void SetUp() override {
    HostScriptTest::SetUp();
    // A soft steady tone: no onsets, so no beat effect tints the photo.
    std::vector<float> tone(22050 * 4);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * static_cast<float>(std::sin(i * 0.06));
    quibtest::WriteWav(Media() / "song.wav", tone, 22050, 1);
    WriteBytes((Media() / "green.png").string(),
               EncodePhoto({16, 24, std::vector<uint32_t>(16 * 24, 0xff20c040u)}, PhotoFormat::Png));
  }

  // The editor brought up as the host app brings it: the catalogue, then the
  // user's photo with the first theme (three photos for a slideshow), and
  // the item's panel opened.
  std::string Open(const Item& item) {
    const std::string photo = (Media() / "green.png").string();
    const Json user = {{"TemplateId", 1},
                       {"sound", (Media() / "song.wav").string()},
                       {"image", item.several ? photo + "?" + photo + "?" + photo : photo},
                       {"ThemeId", item.several ? "-1" : "0"},
                       {"lyricsContent", ""}};
    return Launch() + Message("LoadJsonData", "LoadJson", SampleCatalogue()) +
           Message("CategoryManagement", item.several ? "OnLoadUserDataWithMultiple" : "OnLoadUserData", user.dump()) +
           Line({{"advance", 0.5}}) + Line({{"click", item.open}}) + Line({{"advance", 0.6}});
  }
  HostTranscript Session(const Item& item, const std::string& script) {
    return Host({"--log", "--screen", "360x640", "--ads", R"({"A.rewarded": "fill:1,manual"})"}, Open(item) + script);
  }
};

std::vector<std::string> ChildrenOf(const HostTranscript& r, const std::string& name, int nth = 0) {
  const int at = r.IndexOf([&](const Json& l) { return l.value("inspect", "") == name && nth-- == 0; });
  return at < 0 ? std::vector<std::string>{} : r.lines[at]["object"]["children"].get<std::vector<std::string>>();
}
Json Pref(const HostTranscript& r) {
  const int at = r.IndexOfKey("pref");
  return at < 0 ? Json() : r.lines[at]["value"];
}

TEST_F(ItemsHostTest, AnItemUnlockedByAWatchedAdIsUnlockedAtTheNextStart) {
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.name);
    fs::remove_all(data_);
    const std::string locked = std::string(item.card) + "/Thumb/Locked";
    const fs::path offer = Media() / "offer.png";
    HostTranscript first = Session(
        item, Line({{"inspect", locked}}) + Line({{"click", locked + "/UnlockTap"}}) + Line({{"advance", 0.7}}) +
                  Line({{"screenshot", offer.string()}}) + Line({{"inspect", item.preview}}) +
                  Line({{"inspect", item.offerPreview}}) + Line({{"click", item.watch}}) + Line({{"advance", 0.3}}) +
                  Line({{"ad", "watch"}}) + Line({{"advance", 1.0}}) + Line({{"pref", item.key}}) +
                  Line({{"inspect", locked}}) + Line({{"inspect", item.preview}}));
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.err.find("refused"), std::string::npos) << first.err;
    EXPECT_TRUE(first.Active(locked, 0)) << "the item starts locked";
    EXPECT_TRUE(first.Logged(item.clicked));

    // The offer previews the locked item with the user's photos; the applied
    // one waits, scaled to nothing.
    EXPECT_EQ(ChildrenOf(first, item.preview), std::vector<std::string>{item.applied});
    const Json hidden = first.Inspected(item.preview, "RectTransform");
    ASSERT_FALSE(hidden.is_null());
    EXPECT_EQ(hidden["localScale"], (Json{0.0, 0.0, 0.0}));
    const auto offered = ChildrenOf(first, item.offerPreview);
    EXPECT_NE(std::find(offered.begin(), offered.end(), item.object), offered.end());
    // Above the lyric band, inside the offered item's photo: the user's green
    // photo, dimmed by the pop-up's backdrop and a transition's vignette (the
    // applied theme there shows its dark backdrop, and is hidden).
    const engine::Image shot = LoadPng(offer.string());
    double r = 0, g = 0, b = 0;
    for (int y = 120; y < 140; ++y)
      for (int x = 170; x < 190; ++x) {
        const uint32_t p = shot.At(x, y);
        r += engine::test::R(p), g += engine::test::G(p), b += engine::test::B(p);
      }
    EXPECT_GT(g / 400, 60);
    EXPECT_LT(r / 400, g / 800);
    EXPECT_LT(b / 400, g / 400);

    EXPECT_EQ(Pref(first), 1);
    EXPECT_FALSE(first.Active(locked, 1)) << "the card lost its lock";
    EXPECT_EQ(ChildrenOf(first, item.preview, 1), std::vector<std::string>{item.object}) << "the unlocked item is applied";

    // The next start, same data folder: the strip is built with it unlocked.
    HostTranscript next = Session(item, Line({{"pref", item.key}}) + Line({{"inspect", locked}}) +
                                            Line({{"inspect", std::string(item.card) + "/Thumb/Unlocked"}}));
    ASSERT_EQ(next.status, 0);
    EXPECT_EQ(Pref(next), 1);
    EXPECT_FALSE(next.Active(locked));
    EXPECT_TRUE(next.Active(std::string(item.card) + "/Thumb/Unlocked"));
    EXPECT_FALSE(next.Logged(item.clicked));
  }
}

}  // namespace
}  // namespace quib::test
