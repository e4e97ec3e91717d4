// Exports driven through `quib host` as the host app and the user drive them:
// what the video shows after choices made in the editor, and what the host
// app is told on each way through the rendering dialog and the rate-us prompt.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

std::string Advance(double seconds) { return Line({{"advance", seconds}}); }
std::string Click(const std::string& path) { return Line({{"click", path}}); }
std::string Inspect(const std::string& name) { return Line({{"inspect", name}}); }

// A folder nothing can be written into, not even by root; false where the
// filesystem or the process's rights allow no such flag.
bool SetImmutable(const fs::path& dir, bool on) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

class ExportHostTest : public HostScriptTest {
 protected:
  void SetUp() override {
    HostScriptTest::SetUp();
    media_ = Media();
    std::ostringstream so, se;
    ASSERT_EQ(app::RunSynth({Song(), "--seconds", std::to_string(kSongSeconds)}, so, se), 0) << se.str();
    quibtest::RunCommand("ffmpeg -v error -f lavfi -i color=c=0x2040ff:s=400x400 -frames:v 1 '" + Photo() + "'");
  }
  std::string Song() const { return (media_ / "song.wav").string(); }
  std::string Photo() const { return (media_ / "blue.jpg").string(); }
  fs::path Videos() const { return data_ / "videos"; }

  // The editor up, the catalogue in, one photo in theme 0 under template 1.
  std::string Editor() const {
    const Json user = {{"TemplateId", 1}, {"sound", Song()},     {"image", Photo()},
                       {"ThemeId", "0"},  {"lyricsContent", kLyrics}};
    return Launch() + Advance(2) + Message("LoadJsonData", "LoadJson", SampleCatalogue()) +
           Message("CategoryManagement", "OnLoadUserData", user.dump()) + Advance(2);
  }
  // The editor's song is the one it was built with each time it starts: the
  // host app hands the user's song over again before a later export.
  std::string SongAgain() const {
    return Message("AudioHelperMain", "GetSelectedMusic", Json{{"soundpath", Song()}, {"lyrics", kLyrics}}.dump()) +
           Advance(1);
  }
  enum class Answer { Later, Rate, NoPrompt };
  // Export, the video saved, the host ends the rendering dialog; the user
  // answers the prompt; back in the editor.
  static std::string Export(Answer answer) {
    std::string s = Click("EditorCanvas/TopBar/ExportButton") + Advance(kSongSeconds + 1.5) +
                    Message("DialogManager", "OnStopCapturing", "ads") + Advance(1);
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

// Off the device (the development mode) nothing hosts the app: the video
// lands in the run's own video folder and the log names it.
TEST_F(ExportHostTest, StandaloneTheVideoLandsInTheRunsFolder) {
  Fresh();
  std::ofstream(media_ / "words.lrc") << kLyrics;
  const Json user = {{"TemplateId", 1},
                     {"sound", Song()},
                     {"image", Photo()},
                     {"ThemeId", "0"},
                     {"lyricsContent", (media_ / "words.lrc").string()}};
  auto args = Args("{}");
  args.erase(args.begin() + 1, args.begin() + 3);  // no ads off the device
  args.push_back("--standalone");
  const auto r = Host(args, Launch(false) + Advance(1) + Message("CategoryManagement", "OnLoadUserData", user.dump()) +
                                Advance(2) + Click("EditorCanvas/TopBar/ExportButton") +
                                Advance(kSongSeconds + 1.5));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.IndexOfKey("call"), -1) << "no host to call";
  std::vector<fs::path> videos;
  for (auto& e : fs::directory_iterator(Videos())) videos.push_back(e.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_TRUE(r.Logged("Video : " + videos[0].string()));
  quibtest::ExpectAppVideo(quibtest::Probe(videos[0]));
}

// The rendering dialog follows the song: a 20 s song shows 0.45 and "45 %"
// after 9 s, and the bar keeps its last value once the song has ended;
// without a recording it waits for the first tenth of the song, then shows
// full.
TEST_F(ExportHostTest, TheProgressOfATwentySecondSong) {
  std::ostringstream so, se;
  ASSERT_EQ(app::RunSynth({(media_ / "long.wav").string(), "--seconds", "20"}, so, se), 0) << se.str();
  const Json user = {{"TemplateId", 1},
                     {"sound", (media_ / "long.wav").string()},
                     {"image", Photo()},
                     {"ThemeId", "0"},
                     {"lyricsContent", kLyrics}};
  const std::string editor = Launch() + Advance(2) + Message("LoadJsonData", "LoadJson", SampleCatalogue()) +
                             Message("CategoryManagement", "OnLoadUserData", user.dump()) + Advance(2) +
                             Click("EditorCanvas/TopBar/ExportButton");
  const std::string look = Inspect("AudioSpectrum") + Inspect("DialogCanvas/RenderingDialog/Progress") +
                           Inspect("DialogCanvas/RenderingDialog/Percent") +
                           Inspect("DialogCanvas/RenderingDialog/FrameFill");
  struct Seen {
    double songTime, bar, fill;
    std::string label;
  };
  auto seen = [](const HostTranscript& r, int nth) {
    return Seen{r.Inspected("AudioSpectrum", "AudioSource", nth)["runtime"]["time"].get<double>(),
                r.Inspected("DialogCanvas/RenderingDialog/Progress", "Slider", nth)["value"].get<double>(),
                r.Inspected("DialogCanvas/RenderingDialog/FrameFill", "Image", nth)["fillAmount"].get<double>(),
                r.Inspected("DialogCanvas/RenderingDialog/Percent", "Text", nth)["text"].get<std::string>()};
  };
  {
    SCOPED_TRACE("recording");
    Fresh();
    // The song starts a frame after the export scene's first.
    const auto r = Host(Args(R"({"B.interstitial": "nofill"})"),
                        editor + Advance(9 + 1.0 / 30) + look + Advance(12) + look + Advance(1) + look);
    ASSERT_EQ(r.status, 0) << r.err;
    const Seen at9 = seen(r, 0), ended = seen(r, 1), later = seen(r, 2);
    EXPECT_NEAR(at9.songTime, 9, 0.02);
    EXPECT_NEAR(at9.bar, 0.45, 0.002);
    EXPECT_DOUBLE_EQ(at9.fill, at9.bar);
    EXPECT_EQ(at9.label, "45 %");
    EXPECT_EQ(r.Calls("QuibVideoSaved").size(), 1u) << "the song has ended";
    EXPECT_GT(ended.bar, 0.99);
    EXPECT_EQ(later.bar, ended.bar);
    EXPECT_EQ(later.label, ended.label);
  }
  {
    SCOPED_TRACE("no recording");
    Fresh();
    fs::create_directories(data_ / "cache");
    if (!SetImmutable(data_ / "cache", true)) GTEST_SKIP() << "no immutable folders here";
    const auto r = Host(Args("{}"), editor + Advance(1.5) + look + Advance(1) + look);
    SetImmutable(data_ / "cache", false);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.Logged("Found an error on StartCapturing() : "));
    const Seen early = seen(r, 0), past = seen(r, 1);
    EXPECT_LT(early.songTime, 2);
    EXPECT_EQ(early.bar, 0);
    EXPECT_GT(past.songTime, 2);
    EXPECT_EQ(past.bar, 1);
    EXPECT_EQ(past.fill, 1);
    EXPECT_EQ(past.label, "100 %");
  }
}

// The sliders the user left in the editor reach the template the export
// places: the effects its placeholders make take the stored beat threshold,
// the particles the stored speed.
TEST_F(ExportHostTest, TheStoredBeatSettingsReachTheExportedTemplatesEffects) {
  Fresh();
  const std::string placed = "TemplateParent/NeonPulse/Canvas/";
  const auto r = Host(Args(R"({"B.interstitial": "nofill"})"),
                      Editor() + R"({"slider": "EditorCanvas/SideColumns/BeatsSlide", "value": 40})" "\n"
                                 R"({"slider": "EditorCanvas/SideColumns/ParticleSimulationSlider", "value": 7})" "\n" +
                          Advance(0.3) + Click("EditorCanvas/TopBar/ExportButton") + Advance(0.5) +
                          Inspect(placed + "Sparks") + Inspect(placed + "Beam") + Inspect(placed + "Lyrics"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("quib host:"), std::string::npos) << r.err;
  const Json particle = r.Inspected(placed + "Sparks", "SynchronizeParticle");
  ASSERT_FALSE(particle.is_null()) << "made by the template's placeholder";
  EXPECT_EQ(particle["bias"], 40);
  EXPECT_EQ(particle["max"], 7);
  for (const auto& [object, type] : {std::pair{"Beam", "SynchronizeImageFill"}, {"Lyrics", "SynchronizeScale"}}) {
    const Json effect = r.Inspected(placed + object, type);
    ASSERT_FALSE(effect.is_null()) << object;
    EXPECT_EQ(effect["bias"], 40) << object;
  }
}

// Whatever goes wrong on the way, the export ends back in the editor within
// the session's frames, and the host is told either where a complete video
// is, or that saving failed with no partial file left anywhere.
enum class Ends { Saved, SavedElsewhere, Failed };
struct Trouble {
  const char* name;
  Ends ends;
};
void PrintTo(const Trouble& t, std::ostream* os) { *os << t.name; }

class ExportTrouble : public ExportHostTest, public ::testing::WithParamInterface<Trouble> {
 protected:
  void TearDown() override {
    SetImmutable(data_ / "cache", false);
    if (!otherDisk_.empty()) fs::remove_all(otherDisk_);
    ExportHostTest::TearDown();
  }
  fs::path otherDisk_;
};

TEST_P(ExportTrouble, EndsInTheEditorWithACompleteVideoOrNone) {
  const std::string row = GetParam().name;
  Fresh();
  std::ofstream(media_ / "words.txt") << "no song, no photo";
  const std::string words = (media_ / "words.txt").string();
  Json user = {{"TemplateId", 1}, {"sound", Song()}, {"image", Photo()}, {"ThemeId", "0"}, {"lyricsContent", kLyrics}};
  Json catalogue = Json::parse(SampleCatalogue());
  std::string midRecording;
  fs::path videos = Videos();
  int sessions = 1;
  // The editor keeps the song it plays when a new one cannot be read, so a
  // song goes bad between the preview and the export.
  std::function<void()> beforeExport = [] {};
  if (row == "song gone") beforeExport = [&] { fs::remove(Song()); };
  if (row == "song unreadable")
    beforeExport = [&] { fs::copy_file(words, Song(), fs::copy_options::overwrite_existing); };
  if (row == "one photo, no theme") user["ThemeId"] = "-1";
  if (row == "photo unreadable") user["image"] = words;
  if (row == "bundle missing") {
    user["TemplateId"] = 101;
    for (auto& t : catalogue["LyricsTemplates"]) t["BundlePath"] = (media_ / "gone.bundle").string();
  }
  if (row == "bundle gone") {
    user["TemplateId"] = 101;
    const fs::path copy = media_ / "sample.bundle";
    fs::copy_file(catalogue["LyricsTemplates"][0]["BundlePath"].get<std::string>(), copy);
    for (auto& t : catalogue["LyricsTemplates"]) t["BundlePath"] = copy.string();
    beforeExport = [copy] { fs::remove(copy); };
  }
  if (row == "recorder cannot start") {
    fs::create_directories(data_ / "cache");
    if (!SetImmutable(data_ / "cache", true)) GTEST_SKIP() << "no immutable folders here";
  }
  if (row == "video folder missing") videos = data_ / "gone";
  if (row == "video folder on another filesystem") {
    otherDisk_ = fs::path("/dev/shm") / ("quib-export-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(otherDisk_, ec);
    struct stat shm {}, here {};
    if (ec || ::stat(otherDisk_.c_str(), &shm) != 0 || ::stat(data_.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
      GTEST_SKIP() << "no second filesystem here";
    videos = otherDisk_;
  }
  if (row == "video name taken") sessions = 2;  // the same run again names its video the same
  if (row == "focus lost mid-recording") midRecording = R"({"focus": -1})";
  if (row == "focus lost for a while mid-recording") midRecording = R"({"focus": -2})";

  const std::string editor = Launch() + Advance(2) + Message("LoadJsonData", "LoadJson", catalogue.dump()) +
                             Message("CategoryManagement", "OnLoadUserData", user.dump()) + Advance(2);
  std::string script = Click("EditorCanvas/TopBar/ExportButton");
  if (!midRecording.empty()) script += Advance(0.8) + midRecording + "\n";
  script += Advance(kSongSeconds + 1.5) + Inspect("");
  if (GetParam().ends != Ends::Failed)
    script += Message("DialogManager", "OnStopCapturing", "ads") + Advance(1) +
              Click("DialogCanvas/RateUsPanel/LaterButton") + Advance(1.5) + Inspect("");
  auto args = Args(R"({"B.interstitial": "nofill"})");
  args[4] = videos.string();

  HostTranscript r;
  std::uintmax_t firstBytes = 0;
  fs::path first;
  for (int i = 0; i < sessions; ++i) {
    if (i == 1) {
      ASSERT_EQ(r.Calls("QuibVideoSaved").size(), 1u);
      first = r.Calls("QuibVideoSaved")[0]["args"][0].get<std::string>();
      firstBytes = fs::file_size(first);
    }
    SteppedScript steps;
    steps.Then(editor).Until([&] { return beforeExport(), true; }).Then(script);
    r = Host(args, steps.stream());
  }
  ASSERT_EQ(r.status, 0) << r.err;
  int scene = -1;
  for (auto& l : r.lines)
    if (l.contains("scene")) scene = l["scene"];
  EXPECT_EQ(scene, 1) << "back in the editor";

  const auto saved = r.Calls("QuibVideoSaved"), failed = r.Calls("QuibSavedFailed");
  std::vector<fs::path> left;  // every video or partial file the run left
  for (const fs::path& dir : {videos, data_ / "cache"}) {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      if (e.path().extension() == ".mp4" || e.path().extension() == ".part") left.push_back(e.path());
  }
  if (GetParam().ends == Ends::Failed) {
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(left.empty()) << left.front();
    return;
  }
  EXPECT_TRUE(failed.empty());
  ASSERT_EQ(saved.size(), 1u);
  const fs::path video = saved[0]["args"][0].get<std::string>();
  // Complete and playable, the song's length, and the one the share screen gets.
  ASSERT_TRUE(fs::is_regular_file(video)) << video;
  const auto probe = quibtest::Probe(video);
  quibtest::ExpectAppVideo(probe);
  EXPECT_NEAR(quibtest::Number(probe["format"]["duration"]), kSongSeconds, 1.0 / 30 + 1e-6);
  EXPECT_EQ(quibtest::RunCommand("ffmpeg -v error -i '" + video.string() + "' -f null - 2>&1"), "");
  ASSERT_EQ(r.Calls("QuibShareActivity").size(), 1u);
  EXPECT_EQ(r.Calls("QuibShareActivity")[0]["args"][0], video.string());
  std::erase(left, first);
  EXPECT_EQ(left, std::vector<fs::path>{video}) << "nothing else left";
  if (GetParam().ends == Ends::Saved) {
    EXPECT_EQ(video.parent_path(), videos);
  } else {
    EXPECT_TRUE(r.Logged("Found on Error :- "));
    EXPECT_NE(video.parent_path(), videos);
  }
  if (!first.empty()) {
    EXPECT_TRUE(r.Logged(first.filename().string())) << "the name the first run took";
    EXPECT_EQ(fs::file_size(first), firstBytes) << "the first video untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Host, ExportTrouble,
                         ::testing::Values(Trouble{"song gone", Ends::Failed},
                                           Trouble{"song unreadable", Ends::Failed},
                                           Trouble{"one photo, no theme", Ends::Saved},
                                           Trouble{"photo unreadable", Ends::Saved},
                                           Trouble{"bundle missing", Ends::Failed},
                                           Trouble{"bundle gone", Ends::Saved},
                                           Trouble{"recorder cannot start", Ends::Failed},
                                           Trouble{"video folder missing", Ends::SavedElsewhere},
                                           Trouble{"video folder on another filesystem", Ends::Saved},
                                           Trouble{"video name taken", Ends::SavedElsewhere},
                                           Trouble{"focus lost mid-recording", Ends::Failed},
                                           Trouble{"focus lost for a while mid-recording", Ends::Failed}),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace quib::test
