// The user's choices as the host app hands them over, through whole `quib
// host` sessions on the fixed clock: the catalogue, then one message with
// template, photos, theme, song and lyrics. What the user would see is read
// from screenshots (the preview's colour, the lyric band), what runs from
// `inspect` (the song, the template's scaled lyrics, the slideshows).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/scenes/HostScript.h"
#include "tests/support/Golden.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/Pictures.h"
#include "tests/support/SyntheticSongs.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::test::B;
using engine::test::G;
using engine::test::R;

constexpr char kLyrics[] = "TemplatePreview/NeonPulse/Canvas/Lyrics";  // the template on show
constexpr double kFrame = 1.0 / 30;

using test::Message;
std::string Line(const char* key, const Json& value) { return test::Line({{key, value}}); }

Json Component(const Json& inspected, const std::string& type) {
  for (auto& c : inspected["object"]["components"])
    if (c.value("type", "") == type) return c;
  return nullptr;
}

// Mean colour of a box of the screen.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb Mean(const engine::Image& shot, int x0, int y0, int x1, int y1) {
  Rgb m;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = shot.At(x, y);
      m.r += R(p), m.g += G(p), m.b += B(p);
    }
  const double n = static_cast<double>(x1 - x0) * (y1 - y0);
  return {m.r / n, m.g / n, m.b / n};
}
// The channel (0 red, 1 green, 2 blue) that stands out, or -1.
int Dominant(const Rgb& c) {
  const double v[3] = {c.r, c.g, c.b};
  const int top = static_cast<int>(std::max_element(v, v + 3) - v);
  for (int i = 0; i < 3; ++i)
    if (i != top && v[i] * 2 > v[top]) return -1;
  return v[top] > 60 ? top : -1;
}

class IntakeHostTest : public test::HostScriptTest {
 protected:
  void SetUp() override {
    HostScriptTest::SetUp();
    fs::create_directories(data_);
  }

  std::string File(const std::string& name) const { return (data_ / name).string(); }

  std::string Photo(const std::string& name, const test::Pattern& pattern, int orientation = 1) {
    auto bytes = test::EncodePhoto(pattern, test::PhotoFormat::Jpeg);
    if (orientation != 1)
      bytes = test::WithOrientation(bytes, test::PhotoFormat::Jpeg, orientation, pattern.width, pattern.height);
    test::WriteBytes(File(name), bytes);
    return File(name);
  }
  std::string SolidPhoto(const std::string& name, uint32_t argb) {
    return Photo(name, {32, 48, std::vector<uint32_t>(32 * 48, argb)});
  }

};

// Ten lines, short and long in turn, so a screenshot tells one from the next.
std::vector<std::string> TenLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(i % 2 ? "Every window keeps the beat " + std::to_string(i) : "Go " + std::to_string(i));
  return lines;
}
double LineTime(int i) { return 0.3 + 0.6 * i; }

std::string LyricsJson(const std::vector<std::string>& lines) {
  Json content = Json::array();
  for (size_t i = 0; i < lines.size(); ++i) content.push_back({{"Lyrics", lines[i]}, {"LyricsTime", LineTime(static_cast<int>(i))}});
  return Json{{"_LyricalContent", content}}.dump();
}

// The lyric band of the preview: bright (gold or white) pixels counted by
// column; a column with a stroke of them is text, a spark is a dot.
struct TextSpan {
  int pixels = 0;
  int width = 0;
};
TextSpan LyricText(const engine::Image& shot) {
  TextSpan t;
  int first = -1, last = -1;
  for (int x = 150; x < 570; ++x) {
    int run = 0, stroke = 0;
    for (int y = 540; y < 678; ++y) {  // above the beat bar
      const uint32_t p = shot.At(x, y);
      const bool bright = std::min(R(p), G(p)) > 180;
      t.pixels += bright;
      run = bright ? run + 1 : 0;
      stroke = std::max(stroke, run);
    }
    if (stroke >= 6) {
      if (first < 0) first = x;
      last = x;
    }
  }
  t.width = first < 0 ? 0 : last - first;
  return t;
}

// One frame of the session: the song and the lyrics' scale after it, and
// the screenshot it made, if any.
struct Frame {
  double song = -1;
  bool playing = false;
  std::string clip;
  double scale = 0;
  std::string shot;
  std::vector<std::pair<double, std::string>> groups;  // alpha and text of each lyric group
};

std::vector<Frame> Frames(const test::HostTranscript& t) {
  std::vector<Frame> frames;
  Frame f;
  for (auto& l : t.lines) {
    if (l.contains("screenshot")) f.shot = l["screenshot"];
    const std::string name = l.value("inspect", "");
    if (name.empty() || !l.contains("object")) continue;
    if (name == kLyrics) f.scale = Component(l, "RectTransform")["localScale"][0];
    if (name.rfind(std::string(kLyrics) + "/Line", 0) == 0) {
      if (name.find("/Outlined") == std::string::npos)
        f.groups.push_back({Component(l, "CanvasGroup").value("alpha", 0.0), ""});
      else if (!f.groups.empty())
        f.groups.back().second = Component(l, "Text").value("text", "");
    }
    if (name == "AudioHelperMain") {
      const Json source = Component(l, "AudioSource")["runtime"];
      f.song = source.value("time", -1.0);
      f.playing = source.value("playing", false);
      f.clip = source.value("clip", "");
      frames.push_back(f);
      f = Frame{};
    }
  }
  return frames;
}

std::string InspectGroups() {
  std::string s;
  for (int g = 1; g <= 4; ++g) {
    const std::string group = std::string(kLyrics) + "/Line" + std::to_string(g);
    s += Line("inspect", group) + Line("inspect", group + "/Outlined");
  }
  return s;
}

TEST_F(IntakeHostTest, SeveralPhotosASongAndLyricsPlayAsALivePreview) {
  const quibtest::Song song = quibtest::KickTrack(0.0, 44100, 1, 12);  // kicks 0.5 … 6.0 s
  const double length = song.Seconds();
  quibtest::WriteWav(File("kicks.wav"), song);
  const uint32_t colours[3] = {0xffff0000, 0xff00ff00, 0xff0000ff};
  std::string photos;
  for (int k = 0; k < 3; ++k) photos += (k ? "?" : "") + SolidPhoto("photo" + std::to_string(k) + ".jpg", colours[k]);
  const std::vector<std::string> lines = TenLines();
  const Json user = {{"TemplateId", 1}, {"sound", File("kicks.wav")}, {"image", photos}, {"ThemeId", "-1"},
                     {"lyricsContent", LyricsJson(lines)}};

  // The song starts over for good 0.2 s after the message, when the photos
  // are in (the photo loader plays it from the top); song frame s is the
  // session's frame s + kLead after the message. The frames checked below
  // read the song's own time, so a shift shows as such.
  constexpr int kLead = 5;
  std::map<int, std::string> shots;  // session frame after the message → what it shows
  auto at = [&](double t) { return kLead + static_cast<int>(std::lround(t * 30)); };
  for (int k = 0; k < 3; ++k) shots[at(k * length / 3 + 1)] = "photo" + std::to_string(k);
  for (int i = 0; i < 10; ++i) {
    shots[at(LineTime(i) - 0.05)] = "before" + std::to_string(i);
    shots[at(LineTime(i) + 0.35)] = "line" + std::to_string(i);
  }
  ASSERT_EQ(shots.size(), 23u) << "two screenshots fell on one frame";

  std::string script = Launch() + Message("LoadJsonData", "LoadJson", SampleCatalogue()) +
                       Message("CategoryManagement", "OnLoadUserDataWithMultiple", user.dump());
  const int frames = at(length) + 3;
  for (int f = 0; f < frames; ++f) {
    auto shot = shots.find(f);
    if (shot == shots.end()) {
      script += Line("advance", kFrame);
    } else {
      script += Line("screenshot", File(shot->second + ".png"));
      if (shot->second.rfind("line", 0) == 0) script += InspectGroups();
    }
    script += Line("inspect", kLyrics) + Line("inspect", "AudioHelperMain");
  }
  // Once the song has ended, the user picks another (half a second shorter):
  // both slideshows, the one on show and the strip's miniatures, start over
  // against it.
  const quibtest::Song second = quibtest::KickTrack(0.0, 44100, 1, 8);
  quibtest::WriteWav(File("second.wav"), second);
  const std::string shownSlideshow = "EditorCanvas/PreviewPanel/TransitionPreview/Crossfade";
  const std::string miniature = "EditorCanvas/TransactionPanel/TransactionPanelScroll/TransactionPanelContent/Push/Thumb/MiniatureSlot/Push";
  script += Line("inspect", shownSlideshow) + Line("inspect", miniature) +
            Message("AudioHelperMain", "GetSelectedMusic",
                    Json{{"soundpath", File("second.wav")}, {"lyrics", LyricsJson({"Again"})}}.dump()) +
            Line("advance", 0.2) + Line("inspect", "AudioHelperMain") + Line("inspect", shownSlideshow) +
            Line("inspect", miniature);

  const test::HostTranscript t = Host({"--clock", "fixed", "--log"}, script);
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_TRUE(t.Logged("Multi Json is : " + user.dump())) << "the message is logged as it came";
  EXPECT_TRUE(t.Logged("Texture Attached to lline renderer"));

  const std::vector<Frame> run = Frames(t);
  ASSERT_EQ(run.size(), static_cast<size_t>(frames + 1));
  const Frame* settled = &run[kLead + 2];
  EXPECT_TRUE(settled->playing);
  EXPECT_EQ(settled->clip, "kicks") << "the user's song plays, not the editor's sample";
  EXPECT_NEAR(settled->song, 2 * kFrame, 1e-3);

  std::map<std::string, const Frame*> shown;
  for (auto& f : run)
    if (!f.shot.empty()) shown[fs::path(f.shot).stem().string()] = &f;
  ASSERT_EQ(shown.size(), shots.size());

  // k × L / 3 + 1 s: the slideshow's change to photo k is over.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("photo " + std::to_string(k));
    const Frame& f = *shown["photo" + std::to_string(k)];
    EXPECT_NEAR(f.song, k * length / 3 + 1, 0.05);
    const engine::Image shot = test::LoadPng(f.shot);
    // Above the lyric band and below it, inside the template's frame.
    EXPECT_EQ(Dominant(Mean(shot, 200, 200, 520, 440)), k);
    EXPECT_EQ(Dominant(Mean(shot, 200, 730, 520, 860)), k);
  }

  // Before the first line's time the band holds no text; after each line's
  // time that line is the group on show, and the band shows a short or a
  // long line as it is, where just before its time it showed the other.
  EXPECT_LT(LyricText(test::LoadPng(shown["before0"]->shot)).pixels, 300) << "no line is due yet";
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const Frame& f = *shown["line" + std::to_string(i)];
    EXPECT_NEAR(f.song, LineTime(i) + 0.35, 0.05);
    ASSERT_EQ(f.groups.size(), 4u);
    auto top = std::max_element(f.groups.begin(), f.groups.end());
    EXPECT_EQ(top->second, lines[i]);
    EXPECT_GT(top->first, 0.9);
    const TextSpan text = LyricText(test::LoadPng(f.shot));
    EXPECT_GT(text.pixels, 400);
    const bool longLine = i % 2;
    EXPECT_EQ(text.width > 200, longLine) << "text " << text.width << " px wide";
    if (i > 0) {
      EXPECT_EQ(LyricText(test::LoadPng(shown["before" + std::to_string(i)]->shot)).width > 200, !longLine)
          << "just before its time the line before it shows";
    }
  }

  // Each kick swells the lyrics to the beat scale within two frames of the
  // kick's frame (its onset crosses the threshold up, then down a frame
  // later, and the beat routine reaches its value a frame after a crossing);
  // halfway to the next kick they are back near rest.
  auto frameOf = [&](double songTime) {
    for (size_t i = kLead; i < run.size(); ++i)
      if (run[i].song >= songTime - 1e-6) return static_cast<int>(i);
    return -1;
  };
  for (double kick : song.kicks) {
    SCOPED_TRACE("kick at " + std::to_string(kick));
    const int frame = frameOf(kick + kFrame);  // the first frame that hears the kick
    ASSERT_GT(frame, 0);
    int peak = frame - 1;
    for (int f = frame - 1; f <= frame + 3; ++f)
      if (run[f].scale > run[peak].scale) peak = f;
    EXPECT_GT(run[peak].scale, 1.06);
    EXPECT_GE(peak - frame, 0);
    EXPECT_LE(peak - frame, 2);
    EXPECT_LT(run[frameOf(kick + 0.25)].scale, 1.02) << "between kicks";
  }

  // The restart handler is subscribed once, though the transitions subscribe
  // at wake and again at start; after the new song's load each slideshow
  // runs from its first photo on the new song's length.
  const Json helper = t.Inspected("AudioHelperMain", "AudioHelperMain", frames);
  EXPECT_EQ(helper["runtime"]["slideshowRestart"], 1);
  for (const std::string& name : {shownSlideshow, miniature}) {
    SCOPED_TRACE(name);
    const Json before = t.Inspected(name, "ImageSetupManager", 0), after = t.Inspected(name, "ImageSetupManager", 1);
    ASSERT_FALSE(before.is_null());
    ASSERT_FALSE(after.is_null());
    EXPECT_GE(before["imgManager"]["CurrentImage"].get<double>(), 2) << "the first song's slideshow ran to its end";
    EXPECT_NEAR(before["imgManager"]["clipLength"].get<double>(), length, 1e-3);
    EXPECT_EQ(after["imgManager"]["CurrentImage"], 0);
    EXPECT_EQ(after["isItLastImage"], false);
    EXPECT_NEAR(after["imgManager"]["clipLength"].get<double>(), second.Seconds(), 1e-3);
    EXPECT_NEAR(after["imgManager"]["distance"].get<double>(), second.Seconds() / 3, 1e-3);
  }
}

// Standalone, with no message, the editor shows its sample: the sample photo
// in a theme, the built-in template with the sample's first line, the sample
// song playing. Then one photo stored on its side with EXIF orientation 6
// (turn right to view), "ThemeId" "0": the theme shows it upright.
TEST_F(IntakeHostTest, StandaloneShowsTheSampleAndAPhotoOnItsSideShowsUpright) {
  // Stored 96 × 64: red on the left, blue on the right; viewed, red is on top.
  test::Pattern sideways{96, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) sideways.argb.push_back(x < 48 ? 0xffff0000 : 0xff0000ff);
  const std::string photo = Photo("sideways.jpg", sideways, 6);
  std::ofstream(File("lyrics.lrc")) << "[00:00.20]Standing up\n[00:05.00]Still standing\n[00:09.00]Upright\n";
  const Json user = {{"TemplateId", 1}, {"sound", std::string(QUIB_SOURCE_DIR) + "/scenes/dev/sample-song.m4a"},
                     {"image", photo}, {"ThemeId", "0"}, {"lyricsContent", File("lyrics.lrc")}};
  const std::string shown = Line("inspect", "AudioHelperMain") + Line("inspect", "SettingController");
  const test::HostTranscript t =
      Host({"--standalone", "--clock", "fixed", "--log"},
           Launch(false) + Line("advance", 1.3) + Line("screenshot", File("sample.png")) + shown +
               Message("CategoryManagement", "OnLoadUserData", user.dump()) + Line("advance", 1.0) +
               Line("screenshot", File("upright.png")) + shown +
               // Another photo a second into the song: the song plays again from the top, and
               // its lyrics with it.
               Message("CategoryManagement", "LoadPhoto", photo) + Line("advance", 0.5) +
               Line("inspect", "AudioHelperMain") + Line("inspect", kLyrics));
  ASSERT_EQ(t.status, 0) << t.err;
  for (auto& l : t.lines) EXPECT_FALSE(l.contains("call")) << "standalone calls no host: " << l.dump();

  auto name = [](const Json& ref) { return ref.is_object() ? ref.value("name", "") : ""; };
  const Json song = t.Inspected("AudioHelperMain", "AudioSource", 0)["runtime"];
  EXPECT_EQ(song["clip"], "sample-song");
  EXPECT_TRUE(song["playing"].get<bool>());
  const Json editor = t.Inspected("SettingController", "SettingController", 0);
  EXPECT_EQ(name(editor["selectedTemplate"]), "NeonPulse");
  EXPECT_FALSE(name(editor["selectedPrefabTheme"]).empty()) << "the sample goes into a theme";

  const engine::Image sample = test::LoadPng(File("sample.png"));
  // The sample photo runs from deep blue (lower left) to warm peach (upper right).
  const Rgb upperRight = Mean(sample, 420, 200, 480, 300), lowerLeft = Mean(sample, 240, 760, 300, 840);
  EXPECT_GT(upperRight.r, upperRight.b + 60) << "the photo's warm corner";
  EXPECT_GT(lowerLeft.b, lowerLeft.r + 20) << "the photo's blue corner";
  EXPECT_GT(LyricText(sample).pixels, 400) << "the sample's first line";

  // Position 0 is the Neon theme: the photo in its square, red above blue
  // on both sides (on its side it would be red left, blue right).
  EXPECT_EQ(name(t.Inspected("SettingController", "SettingController", 1)["selectedPrefabTheme"]), "Neon");
  const engine::Image upright = test::LoadPng(File("upright.png"));
  for (int x : {215, 420}) {
    SCOPED_TRACE("x " + std::to_string(x));
    EXPECT_EQ(Dominant(Mean(upright, x, 370, x + 85, 470)), 0) << "red on top";
    EXPECT_EQ(Dominant(Mean(upright, x, 520, x + 85, 580)), 2) << "blue below";
  }

  const double songAgain = t.Inspected("AudioHelperMain", "AudioSource", 2)["runtime"]["time"];
  const Json lyrics = t.Inspected(kLyrics, "LyricalSync");
  ASSERT_FALSE(lyrics.is_null());
  EXPECT_LT(songAgain, 0.6) << "the song started over";
  EXPECT_NEAR(lyrics["_CurrentLyricTime"].get<double>(), songAgain, kFrame / 2) << "the lyrics keep the song's time";
}

}  // namespace
}  // namespace quib::app
