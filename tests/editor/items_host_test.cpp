// Themes as the user meets them in hosted sessions: a locked card's offer,
// the ad watched to its end, and what the editor shows when it starts again
// on the same data folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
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

constexpr char kBold[] = "EditorCanvas/ThemePanel/ThemePanelScroll/ThemePanelContent/Bold";
constexpr char kPreview[] = "EditorCanvas/PreviewPanel/ThemePreview";
constexpr char kOfferPreview[] = "EditorCanvas/PreviewPanel/ThemeUnlockPreview";

std::string Line(const Json& j) { return j.dump() + "\n"; }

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

  // The editor brought up as the host app brings it: the catalogue, then one
  // photo with the first theme, and the theme panel opened.
  std::string OpenThemes() {
    std::ifstream in(fs::path(QUIB_SOURCE_DIR) / "scenes" / "data" / "ParticleJsonOnLoad.json");
    const std::string catalogue{std::istreambuf_iterator<char>(in), {}};
    const Json user = {{"TemplateId", 1},
                       {"sound", (Media() / "song.wav").string()},
                       {"image", (Media() / "green.png").string()},
                       {"ThemeId", "0"},
                       {"lyricsContent", ""}};
    return Launch() + Line({{"to", "LoadJsonData"}, {"method", "LoadJson"}, {"arg", catalogue}}) +
           Line({{"to", "CategoryManagement"}, {"method", "OnLoadUserData"}, {"arg", user.dump()}}) +
           Line({{"advance", 0.5}}) + Line({{"click", "EditorCanvas/BottomBar/Themes/ThemesButton"}}) +
           Line({{"advance", 0.6}});
  }
  HostTranscript Session(const std::string& script) {
    return Host({"--log", "--screen", "360x640", "--ads", R"({"A.rewarded": "fill:1,manual"})"}, OpenThemes() + script);
  }
};

std::vector<std::string> ChildrenOf(const HostTranscript& r, const std::string& name, int nth = 0) {
  const int at = r.IndexOf([&](const Json& l) { return l.value("inspect", "") == name && nth-- == 0; });
  return at < 0 ? std::vector<std::string>{} : r.lines[at]["object"]["children"].get<std::vector<std::string>>();
}
bool Active(const HostTranscript& r, const std::string& name, int nth = 0) {
  const int at = r.IndexOf([&](const Json& l) { return l.value("inspect", "") == name && nth-- == 0; });
  return at >= 0 && r.lines[at]["object"].value("active", false);
}
Json Pref(const HostTranscript& r) {
  const int at = r.IndexOfKey("pref");
  return at < 0 ? Json() : r.lines[at]["value"];
}

TEST_F(ItemsHostTest, AThemeUnlockedByAWatchedAdIsUnlockedAtTheNextStart) {
  const std::string locked = std::string(kBold) + "/Thumb/Locked";
  const fs::path offer = data_ / "offer.png";
  HostTranscript first = Session(
      Line({{"inspect", locked}}) + Line({{"click", locked + "/UnlockTap"}}) + Line({{"advance", 0.7}}) +
      Line({{"screenshot", offer.string()}}) + Line({{"inspect", kPreview}}) + Line({{"inspect", kOfferPreview}}) +
      Line({{"click", "EditorCanvas/UnlockThemePanel/UnlockThemePanelBox/UnlockThemeWatch"}}) +
      Line({{"advance", 0.3}}) + Line({{"ad", "watch"}}) + Line({{"advance", 1.0}}) + Line({{"pref", "THM54"}}) +
      Line({{"inspect", locked}}) + Line({{"inspect", kPreview}}));
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.err.find("refused"), std::string::npos) << first.err;
  EXPECT_TRUE(Active(first, locked, 0)) << "Bold starts locked";
  EXPECT_TRUE(first.Logged("Locked theme is clicked.! Bold"));

  // The offer previews the locked theme round the user's photo; the applied
  // one waits, scaled to nothing.
  EXPECT_EQ(ChildrenOf(first, kPreview), std::vector<std::string>{"Neon"});
  const Json hidden = first.Inspected(kPreview, "RectTransform");
  ASSERT_FALSE(hidden.is_null());
  EXPECT_EQ(hidden["localScale"], (Json{0.0, 0.0, 0.0}));
  const auto offered = ChildrenOf(first, kOfferPreview);
  EXPECT_NE(std::find(offered.begin(), offered.end(), "Bold"), offered.end());
  // Above the lyric band, inside Bold's photo slot: the user's green photo
  // (the applied theme's photo would start lower, its backdrop is dark).
  const engine::Image shot = LoadPng(offer.string());
  double r = 0, g = 0, b = 0;
  for (int y = 120; y < 140; ++y)
    for (int x = 170; x < 190; ++x) {
      const uint32_t p = shot.At(x, y);
      r += engine::test::R(p), g += engine::test::G(p), b += engine::test::B(p);
    }
  EXPECT_GT(g / 400, 100);
  EXPECT_LT(r / 400, g / 800);
  EXPECT_LT(b / 400, g / 400);

  EXPECT_EQ(Pref(first), 1);
  EXPECT_FALSE(Active(first, locked, 1)) << "the card lost its lock";
  EXPECT_EQ(ChildrenOf(first, kPreview, 1), std::vector<std::string>{"Bold"}) << "the unlocked theme is applied";

  // The next start, same data folder: the strip is built with Bold unlocked.
  HostTranscript next = Session(Line({{"pref", "THM54"}}) + Line({{"inspect", locked}}) +
                                Line({{"inspect", std::string(kBold) + "/Thumb/Unlocked"}}));
  ASSERT_EQ(next.status, 0);
  EXPECT_EQ(Pref(next), 1);
  EXPECT_FALSE(Active(next, locked));
  EXPECT_TRUE(Active(next, std::string(kBold) + "/Thumb/Unlocked"));
  EXPECT_FALSE(next.Logged("Locked theme is clicked."));
}

}  // namespace
}  // namespace quib::test
