// Exports driven through `quib host` as the host app and the user drive them:
// what the video shows after choices made in the editor, and what the host
// app is told on each way through the rendering dialog and the rate-us prompt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/SynthCommand.h"
#include "tests/scenes/HostScript.h"
#include "tests/support/Golden.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/VideoFrames.h"

namespace quib::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double kSongSeconds = 1.5;
constexpr const char* kLyrics = "[00:00.10]Every window keeps the beat\n";

std::string Msg(const std::string& to, const std::string& method, const std::string& arg) {
  return Json{{"to", to}, {"method", method}, {"arg", arg}}.dump() + "\n";
}
std::string Advance(double seconds) { return Json{{"advance", seconds}}.dump() + "\n"; }
std::string Click(const std::string& path) { return Json{{"click", path}}.dump() + "\n"; }
std::string Inspect(const std::string& name) { return Json{{"inspect", name}}.dump() + "\n"; }

class ExportHostTest : public HostScriptTest {
 protected:
  void SetUp() override {
    HostScriptTest::SetUp();
    media_ = data_.string() + "-media";
    fs::remove_all(media_);
    fs::create_directories(media_);
    std::ostringstream so, se;
    ASSERT_EQ(app::RunSynth({Song(), "--seconds", std::to_string(kSongSeconds)}, so, se), 0) << se.str();
    quibtest::RunCommand("ffmpeg -v error -f lavfi -i color=c=0x2040ff:s=400x400 -frames:v 1 '" + Photo() + "'");
  }
  void TearDown() override {
    fs::remove_all(media_);
    HostScriptTest::TearDown();
  }
  std::string Song() const { return (media_ / "song.wav").string(); }
  std::string Photo() const { return (media_ / "blue.jpg").string(); }
  fs::path Videos() const { return data_ / "videos"; }

  // The editor up, the catalogue in, one photo in theme 0 under template 1.
  std::string Editor() const {
    std::ifstream catalogue(fs::path(QUIB_SOURCE_DIR) / "scenes" / "data" / "ParticleJsonOnLoad.json");
    const Json user = {{"TemplateId", 1}, {"sound", Song()},     {"image", Photo()},
                       {"ThemeId", "0"},  {"lyricsContent", kLyrics}};
    return Launch() + Advance(2) +
           Msg("LoadJsonData", "LoadJson", std::string((std::istreambuf_iterator<char>(catalogue)), {})) +
           Msg("CategoryManagement", "OnLoadUserData", user.dump()) + Advance(2);
  }
  // The editor's song is the one it was built with each time it starts: the
  // host app hands the user's song over again before a later export.
  std::string SongAgain() const {
    return Msg("AudioHelperMain", "GetSelectedMusic", Json{{"soundpath", Song()}, {"lyrics", kLyrics}}.dump()) +
           Advance(1);
  }
  enum class Answer { Later, Rate, NoPrompt };
  // Export, the video saved, the host ends the rendering dialog; the user
  // answers the prompt; back in the editor.
  static std::string Export(Answer answer) {
    std::string s = Click("EditorCanvas/TopBar/ExportButton") + Advance(kSongSeconds + 1.5) +
                    Msg("DialogManager", "OnStopCapturing", "ads") + Advance(1);
    if (answer == Answer::NoPrompt) return s + Advance(1.5) + Inspect("");
    s += Inspect("DialogCanvas/RateUsPanel");
    s += Click(std::string("DialogCanvas/RateUsPanel/") + (answer == Answer::Later ? "LaterButton" : "RateButton"));
    return s + Advance(1.5) + Inspect("");
  }
  std::vector<std::string> Args(const std::string& ads) const {
    return {"--log", "--ads", ads, "--video-dir", Videos().string(), "--local-time", "2024-03-03T14:05:09.042"};
  }
  void Fresh() {
    fs::remove_all(data_);
    fs::create_directories(Videos());
  }

  fs::path media_;
};

// The overlay layer the user picks with the layer button shows over the
// video; a watched watermark offer leaves the next video without the
// watermark, and the one after has it again.
TEST_F(ExportHostTest, OverlayLayerAndOneExportWithoutTheWatermark) {
  static constexpr const char* kRemove = "EditorCanvas/TopBar/RemoveWatermarkButton";
  Fresh();
  const std::string layer = Click("EditorCanvas/SideColumns/LeftLayer") + Advance(0.3);
  const auto r =
      Host(Args(R"({"A.rewarded": "fill:2,manual", "B.interstitial": "nofill"})"),
           Editor() + layer + layer + Click("EditorCanvas/TopBar/RemoveWatermarkButton") + Advance(0.7) +
               Click("EditorCanvas/WaterMarkPanel/WaterMarkPanelBox/WaterMarkWatch") + Advance(0.3) +
               R"({"ad": "watch"})" "\n" + Advance(0.5) + Inspect(kRemove) + Export(Answer::Later) +
               Inspect(kRemove) + SongAgain() +
               Export(Answer::Later) + SongAgain() + Export(Answer::Later));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
  const auto saved = r.Calls("QuibVideoSaved");
  ASSERT_EQ(saved.size(), 3u) << r.err;

  struct Shot {
    const char* golden;
    bool watermark;
  } shots[] = {{"tests/export/golden/host_layer_no_watermark.png", false},
               {"tests/export/golden/host_layer_watermark.png", true},
               {nullptr, true}};
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE("export " + std::to_string(i + 1));
    const fs::path video = saved[i]["args"][0].get<std::string>();
    ASSERT_TRUE(fs::is_regular_file(video));
    const engine::Image frame = quibtest::VideoFrame(video, 1.2);
    if (shots[i].golden) {
      engine::Image small = quibtest::VideoFrame(video, 1.2, 144, 256);
      EXPECT_TRUE(MatchesGolden(small, shots[i].golden, {.maxChannelDiff = 20, .maxDifferingShare = 0.001}));
    }
    // The light leak warms the top-left corner of the dark export.
    const auto corner = quibtest::MeanColour(frame, 20, 140, 120, 240);
    EXPECT_GT(corner[0], corner[2] + 60) << "the overlay layer";
    // The watermark: white text along the top, where the template puts it.
    // (inside the frame's border line).
    const int white = quibtest::CountPixels(frame, 24, 24, 696, 110, [](int red, int g, int b) {
      return red > 170 && g > 170 && b > 170;
    });
    if (shots[i].watermark)
      EXPECT_GT(white, 300);
    else
      EXPECT_LT(white, 20);
  }
  // The editor hides the offer while a removal waits and offers it again
  // once the export has used it.
  std::vector<bool> offered;
  for (auto& l : r.lines)
    if (l.value("inspect", "") == kRemove) offered.push_back(l["object"]["active"]);
  EXPECT_EQ(offered, (std::vector<bool>{false, true}));
}

// What the host app is told on each way out of the rendering dialog: the
// prompt until the user rates once, the store page, the interstitial after
// "later" when one is ready, and the share screen's second argument; every
// way ends back in the editor.
TEST_F(ExportHostTest, EveryWayThroughTheDialogEndsInTheShareScreenAndTheEditor) {
  struct Visit {
    Answer answer;
    bool prompt;
    const char* share;
  };
  struct Row {
    const char* name;
    const char* interstitial;  // network B's policy
    std::vector<Visit> exports;
    std::vector<std::string> adSeen;  // B's interstitial after each load, to its destruction with the scene
    int rateKey;                      // "ShouldShowRateUs" at the end
  };
  const std::vector<Row> rows = {
      {"first export, later, no ad", "nofill", {{Answer::Later, true, "noads"}}, {"failed", "destroy"}, 11},
      {"rate, then a later export",
       "nofill",
       {{Answer::Rate, true, "noads"}, {Answer::NoPrompt, false, "ads"}},
       {"failed", "destroy", "failed", "destroy"},
       10},
      {"a watched interstitial",
       "fill",
       {{Answer::Later, true, "ads"}},
       {"loaded", "show", "impression", "closed", "destroy"},
       11},
      {"its screen destroyed without a close",
       "fill,destroyed",
       {{Answer::Later, true, "ads"}},
       {"loaded", "show", "impression", "destroyed", "destroy"},
       11},
      {"one that cannot show", "fill,showfail", {{Answer::Later, true, "noads"}}, {"loaded", "show", "destroy"}, 11},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    std::string script = Editor();
    for (size_t i = 0; i < row.exports.size(); ++i) script += (i ? SongAgain() : "") + Export(row.exports[i].answer);
    script += Inspect("ExportController") + R"({"pref": "ShouldShowRateUs"})" "\n";
    const auto r = Host(Args(Json{{"B.interstitial", row.interstitial}}.dump()), script);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;

    const auto saved = r.Calls("QuibVideoSaved"), shared = r.Calls("QuibShareActivity");
    ASSERT_EQ(saved.size(), row.exports.size());
    ASSERT_EQ(shared.size(), row.exports.size());
    // The prompt is on show when the dialog closes, and a way past it is taken.
    std::vector<bool> prompted, want;
    for (auto& l : r.lines)
      if (l.value("inspect", "") == "DialogCanvas/RateUsPanel") prompted.push_back(l["object"]["activeInHierarchy"]);
    for (auto& visit : row.exports)
      if (visit.prompt) want.push_back(true);
    EXPECT_EQ(prompted, want);
    for (size_t i = 0; i < row.exports.size(); ++i) {
      SCOPED_TRACE("export " + std::to_string(i + 1));
      EXPECT_EQ(shared[i]["args"], Json::array({saved[i]["args"][0], row.exports[i].share}));
      EXPECT_EQ(shared[i]["video"]["exists"], true);
      // The share screen comes after the save, and the editor after the share.
      const int share = r.IndexOfCall("QuibShareActivity", static_cast<int>(i));
      EXPECT_LT(r.IndexOfCall("QuibVideoSaved", static_cast<int>(i)), share);
      const int editor = r.IndexOf([&, n = 0](const Json& l) mutable {
        return l.contains("scene") && n++ == static_cast<int>(i);
      });
      ASSERT_GE(editor, 0);
      EXPECT_GT(editor, share);
      EXPECT_EQ(r.lines[editor]["scene"], 1);
    }
    std::vector<std::string> interstitial;
    for (auto& l : r.lines)
      if (l.value("network", "") == "B" && l.value("format", "") == "interstitial" && l["ad"] != "load")
        interstitial.push_back(l["ad"]);
    EXPECT_EQ(interstitial, row.adSeen);

    std::vector<std::string> opened;
    for (auto& l : r.lines)
      if (l.contains("open")) opened.push_back(l["open"]);
    const bool rated = row.exports.front().answer == Answer::Rate;
    const std::vector<std::string> storePage = {"market://details?id=com.quib.lyrics"};
    EXPECT_EQ(opened, rated ? storePage : std::vector<std::string>{});
    const int pref = r.IndexOfKey("pref");
    ASSERT_GE(pref, 0);
    EXPECT_EQ(r.lines[pref]["value"], row.rateKey);
    // An interstitial unlocks nothing.
    const Json selection = r.Inspected("ExportController", "ExportController");
    ASSERT_FALSE(selection.is_null());
    EXPECT_EQ(selection["shouldRemoveWatermark"], false);
    EXPECT_FALSE(r.Logged("User is rewarded.!"));
  }
}

}  // namespace
}  // namespace quib::test
