// The catalogue as the host app drives it through `quib host`: the strip it
// makes, seen on the screen, and a template downloaded from a web server,
// marked, written whole and put on show.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SynthCommand.h"
#include "catalogue/records/DownloadPaths.h"
#include "engine/core/Log.h"
#include "tests/scenes/HostScript.h"
#include "tests/support/FileText.h"
#include "tests/support/Golden.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/Pictures.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::test::B;
using engine::test::G;
using engine::test::R;

constexpr char kStrip[] = "EditorCanvas/LyricsTemplateScroller/TemplateScroll/LyricButtonParent";

using test::Line;
using test::Message;
using test::ReadFile;

std::string FlatPng(uint32_t rgb) {
  test::Pattern p{40, 56, std::vector<uint32_t>(40 * 56, 0xff000000u | rgb)};
  auto png = test::EncodePhoto(p, test::PhotoFormat::Png);
  return {png.begin(), png.end()};
}

bool Near(uint32_t px, uint32_t rgb, int tolerance = 12) {
  return std::abs(R(px) - int(rgb >> 16 & 0xff)) <= tolerance && std::abs(G(px) - int(rgb >> 8 & 0xff)) <= tolerance &&
         std::abs(B(px) - int(rgb & 0xff)) <= tolerance;
}
// Pixels that pass `is`, in the whole picture or in the box given as shares of its size.
template <class Is>
long CountIf(const engine::Image& img, Is is, double left = 0, double top = 0, double right = 1, double bottom = 1) {
  long n = 0;
  for (int y = int(top * img.height); y < int(bottom * img.height); ++y)
    for (int x = int(left * img.width); x < int(right * img.width); ++x) n += is(img.At(x, y));
  return n;
}
// Pixels of that colour.
long Count(const engine::Image& img, uint32_t rgb, double left = 0, double top = 0, double right = 1, double bottom = 1) {
  return CountIf(img, [rgb](uint32_t px) { return Near(px, rgb); }, left, top, right, bottom);
}
// Pixels lighter than mid grey.
long Bright(const engine::Image& img, double left, double top, double right, double bottom) {
  return CountIf(img, [](uint32_t px) { return R(px) + G(px) + B(px) > 3 * 128; }, left, top, right, bottom);
}
// The sample card's warm light paper (a tenth of what lies under it shows through), in the
// preview's upper middle.
long CardPaper(const engine::Image& img) {
  return CountIf(img, [](uint32_t px) { return std::min({R(px), G(px), B(px)}) >= 0xd4 && R(px) > B(px); }, 0.3, 0.2, 0.7, 0.3);
}
// The mean of a pixel's three channels, over the box given as shares of the picture's size.
double Lightness(const engine::Image& img, double left, double top, double right, double bottom) {
  double sum = 0;
  long n = 0;
  for (int y = int(top * img.height); y < int(bottom * img.height); ++y)
    for (int x = int(left * img.width); x < int(right * img.width); ++x, ++n) {
      const uint32_t px = img.At(x, y);
      sum += R(px) + G(px) + B(px);
    }
  return n ? sum / n : 0;
}
// The middle of the first run of pixels of that colour, in reading order; {-1, -1} when none.
std::pair<int, int> Find(const engine::Image& img, uint32_t rgb) {
  int top = -1, bottom = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (Near(img.At(x, y), rgb)) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  if (top < 0) return {-1, -1};
  const int y = (top + bottom) / 2;
  int left = -1, right = -1;
  for (int x = 0; x < img.width; ++x)
    if (Near(img.At(x, y), rgb)) {
      if (left < 0) left = x;
      right = x;
    }
  return {(left + right) / 2, y};
}

class CatalogueHostTest : public test::HostScriptTest {
 protected:
  void SetUp() override {
    HostScriptTest::SetUp();
    // Outside the app's data folder, where a catalogue's files may go.
    files_ = data_.string() + "-files";
    fs::remove_all(files_);
    fs::create_directories(files_ / "bundles");
    fs::create_directories(files_ / "thumbs");
    song_ = (files_ / "song.wav").string();
    app::SynthOptions o;
    o.seconds = 12;
    app::WriteWav16(song_, app::SynthesizeSong(o), 48000, 2);
  }
  void TearDown() override {
    fs::remove_all(files_);
    HostScriptTest::TearDown();
  }

  // The editor up with a song playing (the strip's thumbnails load on game
  // time), `catalogue` delivered and the strip opened.
  std::string OpenStrip(const Json& catalogue) const {
    return Launch() + Message("LoadJsonData", "LoadJson", catalogue.dump()) +
           Message("AudioHelperMain", "GetSelectedMusic", Json{{"soundpath", song_}, {"lyrics", "[00:00.20]hello there\n"}}.dump()) +
           Line({{"advance", 0.3}}) + Line({{"click", "EditorCanvas/BottomBar/TemplatesButton"}}) + Line({{"advance", 0.3}});
  }
  // The host's choice: template `id`, the song, the sample photo, no theme.
  std::string UserData(int id) const {
    const Json user = {{"TemplateId", id}, {"sound", song_}, {"image", std::string(QUIB_SOURCE_DIR) + "/scenes/dev/sample-photo.jpg"},
                       {"ThemeId", "-1"}, {"lyricsContent", "[00:00.20]hello there\n"}};
    return Message("CategoryManagement", "OnLoadUserData", user.dump());
  }
  std::vector<std::string> HostArgs() const { return {"--log", "--screen", "360x640", "--thumb-dir", (files_ / "thumbs").string()}; }
  std::string Shot(const std::string& name) const { return Line({{"screenshot", (files_ / name).string()}}); }
  engine::Image Picture(const std::string& name) const { return test::LoadPng((files_ / name).string()); }

  fs::path files_;
  std::string song_;
};

// A strip delivered twice, ordered by the catalogue's list: ids 5, 3, 9 with
// priorities 2, 0, 1 show 3, 9, 5, and what has no priority (the built-in 1,
// then 11) follows in child order. Each button shows its local thumbnail; one
// whose file is missing keeps the button's own placeholder, never a blank.
TEST_F(CatalogueHostTest, TheStripShowsTheCataloguesOrderOnceWithItsThumbnails) {
  const std::map<int, uint32_t> colour = {{5, 0x2040ff}, {3, 0xff2020}, {9, 0x20d040}};
  Json entries = Json::array();
  for (int id : {5, 3, 9, 11}) {
    const fs::path thumb = files_ / ("t" + std::to_string(id) + ".png");
    if (colour.count(id)) {
      const std::string png = FlatPng(colour.at(id));
      std::ofstream(thumb, std::ios::binary) << png;
    }
    entries.push_back({{"UniqueIDNo", id}, {"BundlePath", (files_ / "bundles" / "x.bundle").string()}, {"ImgPath", thumb.string()},
                       {"ThemeName", "T" + std::to_string(id)}, {"prefbName", "SunriseCard"}, {"NewFlag", "1"}});
  }
  const Json catalogue = {{"LyricsTemplates", entries},
                          {"orderList", {{{"uniqueId", 5}, {"priorityIndex", 2}}, {{"uniqueId", 3}, {"priorityIndex", 0}},
                                         {{"uniqueId", 9}, {"priorityIndex", 1}}}}};
  std::string script = OpenStrip(catalogue) + Message("LoadJsonData", "LoadJson", catalogue.dump()) + Line({{"advance", 1.2}}) +
                       Line({{"inspect", kStrip}}) + Line({{"inspect", "LoadJsonData"}});
  for (const char* child : {"0", "1", "2", "6", "7"}) script += Line({{"inspect", std::string(kStrip) + "/" + child}});
  const auto t = Host(HostArgs(), script + Shot("strip.png"));
  ASSERT_EQ(t.err, "");

  const Json strip = t.lines[t.IndexOfKey("inspect")]["object"];
  EXPECT_EQ(strip["children"], (Json{"0", "1", "2", "6", "7"}));  // 5 children: the unlisted get 5 + 1, 5 + 2
  EXPECT_EQ(t.Inspected("LoadJsonData", "LoadJsonData")["runtime"]["lstOfUiD"], (Json{5, 3, 9, 11}));
  std::vector<int> order;
  for (const char* child : {"0", "1", "2", "6", "7"})
    order.push_back(t.Inspected(std::string(kStrip) + "/" + child, "TemplateButtonDetails").value("uniqueId", -1));
  EXPECT_EQ(order, (std::vector<int>{3, 9, 5, 1, 11}));
  int unlisted = 0;
  for (auto& l : t.log) unlisted += l.starts_with("Did't found priority for Id ");
  EXPECT_EQ(unlisted, 2);  // sorted once: the second delivery neither adds nor sorts
  EXPECT_TRUE(t.Logged("Did't found priority for Id 1"));
  EXPECT_TRUE(t.Logged("Did't found priority for Id 11"));
  EXPECT_TRUE(t.Logged(" Json is :- "));  // the host's delivery, logged hosted only

  const engine::Image shot = Picture("strip.png");
  const auto red = Find(shot, 0xff2020), green = Find(shot, 0x20d040), blue = Find(shot, 0x2040ff);
  ASSERT_GE(red.first, 0) << "thumbnail of 3 not on show";
  ASSERT_GE(green.first, 0) << "thumbnail of 9 not on show";
  ASSERT_GE(blue.first, 0) << "thumbnail of 5 not on show";
  EXPECT_LT(red.first, green.first);
  EXPECT_LT(green.first, blue.first);
  // Along the thumbnails' row, right of them, the last button (11, no file)
  // shows no blank white picture.
  int whiteRun = 0, longest = 0;
  for (int x = blue.first; x < shot.width; ++x) {
    const uint32_t px = shot.At(x, blue.second);
    whiteRun = (R(px) > 240 && G(px) > 240 && B(px) > 240) ? whiteRun + 1 : 0;
    longest = std::max(longest, whiteRun);
  }
  EXPECT_LT(longest, 8) << "a white rectangle where a thumbnail has not loaded";
}

// A template offered for download by a web server: its thumbnail lands in
// the host's thumbnail folder and shows 2 s later; a first press that meets
// an HTTP error marks nothing and keeps the download button; a second press
// shows its progress, writes the server's bundle byte for byte, marks it,
// tells the host and puts the template on show.
TEST_F(CatalogueHostTest, ADownloadedTemplateIsWrittenWholeMarkedAndOnShow) {
  const std::string bundle = ReadFile(QUIB_SAMPLE_BUNDLE);
  ASSERT_GT(bundle.size(), 1000u);
  constexpr uint32_t kThumb = 0x00a0ff;
  const std::string thumbPng = FlatPng(kThumb);
  engine::test::LoopbackServer server;
  std::atomic<int> asked{0};
  std::atomic<bool> release{false};
  server.server.Get("/t7.bundle", [&](const httplib::Request&, httplib::Response& res) {
    if (++asked == 1) {
      res.status = 404;
      res.set_content("<html><body><h1>Not Found</h1></body></html>", "text/html");
      return;
    }
    // Half, then the rest once the test has seen the progress.
    res.set_content_provider(bundle.size(), "application/octet-stream", [&](size_t offset, size_t, httplib::DataSink& sink) {
      const size_t half = bundle.size() / 2;
      if (offset == half) {
        while (!release && !server.stopping) server.Nap(std::chrono::milliseconds(5));
      }
      const size_t end = offset < half ? half : bundle.size();
      return sink.write(bundle.data() + offset, end - offset);
    });
  });
  std::atomic<int> thumbAsked{0};
  server.server.Get("/thumb7.png", [&](const httplib::Request& req, httplib::Response& res) {
    thumbAsked += req.get_param_value("v") == "2";
    res.set_content(thumbPng, "image/png");
  });

  const fs::path target = files_ / "bundles" / "t7.bundle", thumb = files_ / "thumbs" / "thumb7.png";
  const Json catalogue = {
      {"LyricsTemplates",
       {{{"UniqueIDNo", 7}, {"BundlePath", target.string()}, {"ImgPath", server.Url("/thumb7.png?v=2")},
         {"ThemeName", "Web Card"}, {"prefbName", "SunriseCard"}, {"NewFlag", "0"}, {"isLocked", false},
         {"downloadWebUrl", server.Url("/t7.bundle")}}}},
      {"orderList", {{{"uniqueId", 1}, {"priorityIndex", 0}}, {{"uniqueId", 7}, {"priorityIndex", 7}}}}};
  const std::string button = std::string(kStrip) + "/7";
  // Each step waits for what the session logged of the download, however
  // slowly the machine lets the request run: its failure, then half of it.
  engine::LogCapture seen;
  auto halfLogged = [&seen] {
    for (const auto& l : seen.Lines())
      if (l.starts_with("Download: ") && std::stod(l.substr(10)) >= 49.5) return true;
    return false;
  };
  auto parts = [&] {
    std::string s;
    for (const char* part : {"/Download", "/Percentage", "/Select", "/Unlock"}) s += Line({{"inspect", button + part}});
    return s;
  };
  test::SteppedScript script;
  script.Then(OpenStrip(catalogue))
      .Until([&] { return fs::exists(thumb); })
      .Then(Line({{"advance", 1}}) + Shot("waiting.png") + Line({{"advance", 1.5}}) + Shot("thumb.png") +
            Line({{"click", button + "/Download"}}))
      .Until([&] { return seen.Contains("Download Partical saved to: "); })
      .Then(Line({{"advance", 0.3}}) + Line({{"pref", "DWLD7"}}) + parts() + Line({{"click", button + "/Download"}}))
      .Until(halfLogged)
      .Then(Line({{"advance", 0.2}}) + parts() + Shot("half.png"))
      .Until([&] {
        release = true;
        return fs::exists(target);
      })
      .Then(Line({{"advance", 1.5}}) + Line({{"pref", "DWLD7"}}) + parts() + Line({{"inspect", "ExportController"}}) +
            Shot("shown.png"));
  const auto t = Host(HostArgs(), script.stream());
  ASSERT_FALSE(script.timedOut());
  ASSERT_EQ(t.err, "");

  // The thumbnail: asked once with its query, stored under its file name.
  EXPECT_EQ(thumbAsked, 1);
  EXPECT_EQ(ReadFile(thumb), thumbPng);
  EXPECT_TRUE(t.Logged("Download Thumbnail saved to: " + Backslashed(thumb.string()) + "\r\n"));

  // The failed press.
  EXPECT_TRUE(t.lines[t.IndexOfKey("pref")]["value"].is_null());
  EXPECT_TRUE(t.Active(button + "/Download", 0));
  EXPECT_FALSE(t.Active(button + "/Percentage", 0));
  const std::string saved = "Download Partical saved to: " + Backslashed(target.string()) + "\r\n";
  std::vector<std::string> savedLines;
  for (auto& l : t.log)
    if (l.starts_with(saved)) savedLines.push_back(l.substr(saved.size()));
  ASSERT_EQ(savedLines.size(), 2u);
  EXPECT_NE(savedLines[0], "") << "the error's text";

  // The second press: progress, then the bundle whole, marked, told, on show.
  EXPECT_EQ(t.Inspected(button + "/Percentage", "Text", 1).value("text", ""), "50.00%");
  EXPECT_TRUE(t.Active(button + "/Percentage", 1));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ReadFile(target), bundle);
  std::vector<std::string> inBundles;
  for (auto& e : fs::directory_iterator(files_ / "bundles")) inBundles.push_back(e.path().filename().string());
  EXPECT_EQ(inBundles, std::vector<std::string>{"t7.bundle"});  // no partial left beside it
  EXPECT_EQ(t.lines[t.IndexOfKey("pref", 1)]["value"], 1);
  EXPECT_FALSE(t.Active(button + "/Download", 2));
  EXPECT_FALSE(t.Active(button + "/Percentage", 2));
  EXPECT_TRUE(t.Active(button + "/Select", 2));
  EXPECT_FALSE(t.Active(button + "/Unlock", 2));
  const auto told = t.Calls("QuibParticleDownload");
  ASSERT_EQ(told.size(), 2u);  // the thumbnail's, then the bundle's
  for (auto& c : told) EXPECT_EQ(c["args"], (Json{"7"}));
  EXPECT_LT(t.IndexOfCall("QuibParticleDownload", 0), t.IndexOfKey("screenshot"));
  EXPECT_GT(t.IndexOfCall("QuibParticleDownload", 1), t.IndexOfKey("pref"));
  EXPECT_TRUE(t.Logged("Download Finished, PATH  is :- " + target.string()));
  EXPECT_TRUE(t.Logged(" Json is :- "));
  const Json selection = t.Inspected("ExportController", "ExportController");
  EXPECT_EQ(selection["lyricTemplateToUnlock"], 7);
  EXPECT_EQ(selection["shouldLoadPartileFromBundle"], true);

  // Under the download button's shade the picture shows only after 2 s;
  // with the template downloaded it shows as it is, and the template's card
  // is in the preview.
  const uint32_t shaded = 0x004873;  // 45 % of the thumbnail's colour
  EXPECT_EQ(Count(Picture("waiting.png"), shaded), 0);
  EXPECT_GT(Count(Picture("thumb.png"), shaded), 1000);
  const engine::Image shown = Picture("shown.png");
  EXPECT_GT(Count(shown, kThumb), 1000);
  EXPECT_EQ(CardPaper(Picture("thumb.png")), 0);
  EXPECT_GT(CardPaper(shown), 4000) << "the card in the preview";
}

// The host's user data naming a locked catalogue entry selects it as its
// select button would: the template is on show and waits in the selection
// for its unlock, while its button still offers only the unlock; the free
// built-in beside it offers only its select.
TEST_F(CatalogueHostTest, UserDataNamingALockedCatalogueEntryPutsItOnShowAwaitingItsUnlock) {
  const std::string sample = SampleCatalogue();  // 101 ready, 102 locked
  ASSERT_TRUE(Json::parse(sample)["LyricsTemplates"][1]["isLocked"].get<bool>());
  const std::string button = std::string(kStrip) + "/2";  // 102's priority
  const auto t = Host(HostArgs(), Launch() + Message("LoadJsonData", "LoadJson", sample) +
                                      UserData(102) + Line({{"advance", 1.5}}) +
                                      Line({{"inspect", "ExportController"}}) + Line({{"inspect", button + "/Select"}}) +
                                      Line({{"inspect", button + "/Unlock"}}) + Shot("locked.png") +
                                      Line({{"inspect", std::string(kStrip) + "/0/Select"}}) +
                                      Line({{"inspect", std::string(kStrip) + "/0/Unlock"}}));
  ASSERT_EQ(t.err, "");
  const Json selection = t.Inspected("ExportController", "ExportController");
  EXPECT_EQ(selection["lyricTemplateToUnlock"], 102);
  EXPECT_EQ(selection["shouldLoadPartileFromBundle"], true);
  EXPECT_FALSE(t.Active(button + "/Select"));
  EXPECT_TRUE(t.Active(button + "/Unlock"));
  EXPECT_TRUE(t.Active(std::string(kStrip) + "/0/Select"));
  EXPECT_FALSE(t.Active(std::string(kStrip) + "/0/Unlock")) << "the free built-in offers an unlock";
  EXPECT_GT(CardPaper(Picture("locked.png")), 4000) << "the card in the preview";
}

// Off the device nobody delivers a catalogue: the app's own file makes the
// strip, and the text is not echoed to the log as a host's delivery is.
TEST_F(CatalogueHostTest, StandaloneTheStripComesFromTheAppsOwnCatalogueFile) {
  const auto t = Host({"--standalone", "--log"}, Launch(false) + Line({{"inspect", "LoadJsonData"}}) +
                                                     Line({{"inspect", kStrip}}));
  ASSERT_EQ(t.err, "");
  EXPECT_EQ(t.Inspected("LoadJsonData", "LoadJsonData")["runtime"]["lstOfUiD"], (Json{101, 102}));
  // The built-in 1 and the two entries, each renamed to its priority.
  EXPECT_EQ(t.lines[t.IndexOfKey("inspect", 1)]["object"]["children"], (Json{"0", "1", "2"}));
  EXPECT_FALSE(t.Logged(" Json is :- "));
}

// In the editor as the host app leaves it (template 101 on show): a ready
// entry whose file is no bundle, selected, leaves 101 on show and chosen and
// the cover gone; the unlock press on a locked one that does not open asks
// for nothing and opens no dialog; the unlock press on the locked 102 opens
// the unlock dialog, names 102 as the one to unlock and shows it in the
// preview, not over the screen.
TEST_F(CatalogueHostTest, SelectAndUnlockPressesOnBundlesThatDoNotOpenKeepTheTemplateOnShow) {
  Json catalogue = Json::parse(SampleCatalogue());
  const fs::path broken = files_ / "bundles" / "broken.bundle";
  std::ofstream(broken) << "not a bundle";
  for (int id : {20, 21}) {
    catalogue["LyricsTemplates"].push_back({{"UniqueIDNo", id}, {"BundlePath", broken.string()}, {"ThemeName", "Broken"},
                                            {"prefbName", "SunriseCard"}, {"NewFlag", "1"}, {"isLocked", id == 21}});
    catalogue["orderList"].push_back({{"uniqueId", id}, {"priorityIndex", id}});
  }
  const std::string strip = kStrip, cover = "PreviewLoadingPanel";
  const std::string state = Line({{"inspect", "ExportController"}}) + Line({{"inspect", cover}}) +
                            Line({{"inspect", "UnlockParticlePanel"}});
  const auto t = Host(HostArgs(),
                      Launch() + Message("LoadJsonData", "LoadJson", catalogue.dump()) +
                          UserData(101) + Line({{"advance", 1.3}}) +
                          Line({{"click", strip + "/20/Select"}}) + Line({{"advance", 0.5}}) + state + Shot("broken.png") +
                          Line({{"click", strip + "/21/Unlock"}}) + Line({{"advance", 0.5}}) + state +
                          Line({{"click", strip + "/2/Unlock"}}) + Line({{"advance", 1}}) + state + Shot("unlock.png"));
  ASSERT_EQ(t.err, "");
  for (int nth : {0, 1, 2}) {
    SCOPED_TRACE(nth);
    EXPECT_EQ(t.Inspected("ExportController", "ExportController", nth)["lyricTemplateToUnlock"], nth < 2 ? 101 : 102);
    EXPECT_FALSE(t.Active(cover, nth)) << "the loading cover stays";
    EXPECT_EQ(t.Inspected("UnlockParticlePanel", "PopUpDetails", nth)["isActive"], nth == 2);
  }
  EXPECT_GT(CardPaper(Picture("broken.png")), 4000) << "101's card left the preview";
  EXPECT_TRUE(t.Logged("Bundle file loaded from storage but cannot generate."));
  EXPECT_TRUE(t.Logged("Asset Bundle is null.!"));
  EXPECT_TRUE(t.Logged("Texture Attached to lline renderer"));
  // The offered template shows in the preview under the dialog's shade, and
  // nowhere else: the top bar beside the title stays dark.
  const engine::Image offer = Picture("unlock.png");
  EXPECT_GT(Bright(offer, 0.3, 0.2, 0.7, 0.3), 4000) << "the card in the unlock preview";
  EXPECT_EQ(Bright(offer, 0.47, 0.01, 0.64, 0.07), 0) << "the template drawn over the top bar";
  // And once: a tenth of what lies under the card shows through it, here the
  // photo's left edge, as through the card on show; a second copy drawn over
  // it would all but hide the edge.
  auto seeThrough = [](const engine::Image& img) {
    return (Lightness(img, 0.31, 0.24, 0.35, 0.31) - Lightness(img, 0.25, 0.24, 0.29, 0.31)) /
           Lightness(img, 0.4, 0.24, 0.6, 0.31);
  };
  const double onShow = seeThrough(Picture("broken.png"));
  ASSERT_GT(onShow, 0.01) << "the photo's edge no longer runs under the card";
  EXPECT_GT(seeThrough(offer), onShow / 2) << "the offered card drawn more than once";
}

}  // namespace
}  // namespace quib
