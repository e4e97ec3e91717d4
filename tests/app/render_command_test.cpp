// `quib render` checks what it is given before any work (a missing or bad
// input names its option, exits 2 and leaves nothing at OUT), then makes the
// video through the app's own path, or leaves nothing at OUT.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/HostSession.h"
#include "app/RenderCommand.h"
#include "app/Setup.h"
#include "app/SynthCommand.h"
#include "engine/core/Log.h"
#include "tests/support/Golden.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/VideoFrames.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

TEST(RenderCommand, BadInputsNameTheirOptionAndWriteNothing) {
  const fs::path dir = fs::temp_directory_path() / ("quib-render-args-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream so, se;
  ASSERT_EQ(RunSynth({(dir / "song.wav").string(), "--seconds", "1"}, so, se), 0) << se.str();
  quibtest::RunCommand("ffmpeg -v error -f lavfi -i color=c=red:s=64x64 -frames:v 1 '" + (dir / "photo.jpg").string() +
                       "'");
  std::ofstream(dir / "words.txt") << "not a song";
  std::ofstream(dir / "notes.jpg") << "not a photo";
  const std::string song = (dir / "song.wav").string(), photo = (dir / "photo.jpg").string();
  const std::string out = (dir / "out.mp4").string();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--song", song, "--photos", photo, "--out", out}, "--template is required"},
      {{"--template", "1", "--photos", photo, "--out", out}, "--song is required"},
      {{"--template", "1", "--song", song, "--out", out}, "--photos is required"},
      {{"--template", "1", "--song", song, "--photos", photo}, "--out is required"},
      {{"--template", "one", "--song", song, "--photos", photo, "--out", out}, "--template"},
      {{"--template", "1", "--song", (dir / "none.wav").string(), "--photos", photo, "--out", out}, "--song: no file"},
      {{"--template", "1", "--song", (dir / "words.txt").string(), "--photos", photo, "--out", out}, "--song: "},
      {{"--template", "1", "--song", song, "--photos", photo + "," + (dir / "gone.jpg").string(), "--out", out},
       "--photos: no file"},
      {{"--template", "1", "--song", song, "--photos", photo + "," + (dir / "notes.jpg").string(), "--out", out},
       "--photos: '" + (dir / "notes.jpg").string() + "' is no picture that can be read"},
      {{"--template", "1", "--song", song, "--photos", photo, "--lyrics", (dir / "none.lrc").string(), "--out", out},
       "--lyrics: no file"},
      {{"--template", "1", "--song", song, "--photos", photo, "--theme", "-2", "--out", out}, "--theme"},
      // Past the app's own theme list, asked once the editor is up.
      {{"--template", "1", "--song", song, "--photos", photo, "--theme", "999", "--out", out},
       "--theme: 999 is past the app's "},
      {{"--template", "1", "--song", song, "--photos", photo, "--out", (dir / "no" / "out.mp4").string()}, "--out: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::ostringstream o, e;
    EXPECT_EQ(RunRender(c.args, o, e), 2);
    EXPECT_NE(e.str().find("quib render: " + c.says), std::string::npos) << e.str();
    EXPECT_FALSE(fs::exists(out));
  }
  std::ostringstream help, none;
  EXPECT_EQ(RunRender({"--help"}, help, none), 0);
  for (const char* option : {"--template", "--song", "--photos", "--lyrics", "--theme", "--out", "--overwrite"})
    EXPECT_NE(help.str().find(option), std::string::npos) << option;
  fs::remove_all(dir);
}

class RenderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quib-render-run-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    quibtest::RunCommand("ffmpeg -v error -f lavfi -i color=c=0x2040ff:s=400x400 -frames:v 1 '" +
                         (dir_ / "blue.jpg").string() + "'");
    std::ofstream(dir_ / "words.lrc") << "[00:00.10]Every window keeps the beat\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Song(double seconds) {
    const fs::path song = dir_ / ("song" + std::to_string(seconds) + ".wav");
    std::ostringstream so, se;
    EXPECT_EQ(RunSynth({song.string(), "--seconds", std::to_string(seconds)}, so, se), 0) << se.str();
    return song.string();
  }
  std::vector<std::string> Args(const std::string& song) const {
    return {"--template", "1", "--song", song, "--photos", (dir_ / "blue.jpg").string(), "--lyrics",
            (dir_ / "words.lrc").string(), "--out", out().string(), "--cache-dir", (dir_ / "cache").string(),
            "--transcript", (dir_ / "transcript.txt").string()};
  }
  fs::path out() const { return dir_ / "out" / "video.mp4"; }

  // The lines the app sent the host, in order.
  std::vector<nlohmann::json> Received() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir_ / "transcript.txt");
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("< ")) lines.push_back(nlohmann::json::parse(line.substr(2), nullptr, false));
    return lines;
  }
  std::vector<fs::path> VideosLeft() const {
    std::vector<fs::path> found;
    for (auto& e : fs::recursive_directory_iterator(dir_))
      if ((e.path().extension() == ".mp4" || e.path().extension() == ".part") && e.path() != out())
        found.push_back(e.path());
    return found;
  }

  fs::path dir_;
};

TEST_F(RenderRun, MakesTheAppsVideoAndLeavesTheAppInTheEditor) {
  const double seconds = 1.5;
  // An MP3, whose container also counts the encoder's delay (~1.524 s).
  const std::string mp3 = (dir_ / "song.mp3").string();
  quibtest::RunCommand("ffmpeg -v error -i '" + Song(seconds) + "' -c:a libmp3lame '" + mp3 + "'");
  auto args = Args(mp3);
  args.insert(args.end(), {"--local-time", "2024-03-03T14:05:09.042"});
  std::ostringstream o, e;
  ASSERT_EQ(RunRender(args, o, e), 0) << e.str();

  // The file a phone plays: H.264 and AAC at the recorder's settings, the
  // song's length, the index before the data.
  const auto probe = quibtest::Probe(out());
  quibtest::ExpectAppVideo(probe);
  if (HasFatalFailure()) return;
  EXPECT_EQ(quibtest::StreamOfType(probe, "audio")->value("sample_rate", ""), "48000");
  EXPECT_NEAR(quibtest::Number(probe["format"]["duration"]), seconds, 1.0 / 30 + 1e-6);
  char length[32];
  std::snprintf(length, sizeof length, "%.3f", quibtest::Number(probe["format"]["duration"]));
  EXPECT_NE(e.str().find("quib render: " + out().string() + " (" + length + " s)\n"), std::string::npos) << e.str();
  // The encoder aims at the recorder's bit rate; a short clip lands near it.
  EXPECT_NEAR(quibtest::Number((*quibtest::StreamOfType(probe, "video"))["bit_rate"]), 5909760, 5909760 * 0.25);
  std::ifstream file(out(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  ASSERT_NE(bytes.find("moov"), std::string::npos);
  EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

  // The frame: the photo in the theme, the template's lyric line and the
  // watermark in the corner, drawn by the recording camera.
  const std::string raw = quibtest::RunCommand("ffmpeg -v error -ss 0.5 -i '" + out().string() +
                                               "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(raw.size(), 720u * 1280 * 3);
  auto count = [&](int x0, int y0, int x1, int y1, auto&& is) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + (y * 720 + x) * 3;
        n += is(p[0], p[1], p[2]);
      }
    return n;
  };
  EXPECT_GT(count(300, 450, 420, 550, [](int r, int, int b) { return b > r + 100; }), 100 * 100 * 9 / 10)
      << "the photo";
  EXPECT_GT(count(0, 700, 720, 880, [](int r, int g, int b) { return r > 200 && g > 150 && b < 140; }), 2000)
      << "the lyric line";
  EXPECT_GT(count(0, 0, 260, 120, [](int r, int g, int b) { return r > 170 && g > 170 && b > 170; }), 200)
      << "the watermark";

  // What the host saw: the video saved under the local time of the stop, the
  // rate-us prompt (declined), the share screen with the video and no ad, and
  // the app back in the editor; no line of the session refused.
  EXPECT_EQ(e.str().find("quib host:"), std::string::npos) << e.str();
  std::string saved;
  nlohmann::json share;
  int scene = -1;
  bool prompted = false;
  for (const auto& line : Received()) {
    if (line.contains("scene")) scene = line["scene"];
    if (line.value("inspect", "") == "DialogCanvas/RateUsPanel" && line["object"]["activeInHierarchy"] == true)
      prompted = !saved.empty() && share.is_null();
    if (line.value("call", "") == "QuibVideoSaved") saved = line["args"][0];
    if (line.value("call", "") == "QuibShareActivity") share = line["args"];
  }
  EXPECT_TRUE(fs::path(saved).filename().string().starts_with("QuibLyrics_2024_03_03_14_05_")) << saved;
  EXPECT_TRUE(prompted);
  EXPECT_EQ(share, nlohmann::json::array({saved, "noads"}));
  EXPECT_EQ(scene, 1);
  EXPECT_TRUE(VideosLeft().empty()) << VideosLeft().front();
}

// Each build keeps its own catalogue, so a second build directory of the same
// sources cannot point this build's app at a bundle it never makes.
TEST(RenderCommand, TheCatalogueItReadsNamesTheBundleOfThisBuild) {
  std::ifstream in(fs::path(DefaultReadOnlyDataDir()) / "ParticleJsonOnLoad.json");
  ASSERT_TRUE(in) << DefaultReadOnlyDataDir();
  const auto catalogue = nlohmann::json::parse(in);
  ASSERT_FALSE(catalogue["LyricsTemplates"].empty());
  for (const auto& entry : catalogue["LyricsTemplates"]) EXPECT_EQ(entry["BundlePath"], QUIB_SAMPLE_BUNDLE);
}

TEST_F(RenderRun, ACatalogueTemplateComesFromItsBundle) {
  auto args = Args(Song(1));
  args[1] = "101";  // the sample catalogue's ready template
  std::ostringstream o, e;
  ASSERT_EQ(RunRender(args, o, e), 0) << e.str();
  EXPECT_EQ(e.str().find("quib host:"), std::string::npos) << e.str();
  const std::string raw = quibtest::RunCommand("ffmpeg -v error -ss 0.5 -i '" + out().string() +
                                               "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(raw.size(), 720u * 1280 * 3);
  // The bundle's card, pale on the dark export, above the photo.
  int card = 0;
  for (int y = 160; y < 440; ++y)
    for (int x = 100; x < 600; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + (y * 720 + x) * 3;
      card += p[0] > 220 && p[1] > 210 && p[2] > 190;
    }
  EXPECT_GT(card, 280 * 500 * 3 / 4);
}

// Frames of the file at set times against committed goldens (a fifth of the
// size, within the encoder's noise; QUIB_UPDATE_GOLDEN=1 rewrites them after a
// deliberate change of the look): the template with its lyric line of the
// moment, the watermark where the template puts it, no dialog, and the
// photos: three make a slideshow, each a third of the song in the order given;
// one sits in the theme. The photo's colour is also read in each frame.
TEST_F(RenderRun, FramesOfTheFileMatchTheirGoldens) {
  for (const auto& [name, hex] : {std::pair{"red", "ff2020"}, {"green", "20d040"}})
    quibtest::RunCommand("ffmpeg -v error -f lavfi -i color=c=0x" + std::string(hex) + ":s=400x400 -frames:v 1 '" +
                         (dir_ / (std::string(name) + ".jpg")).string() + "'");
  std::ofstream(dir_ / "two.lrc") << "[00:00.10]First line of the song\n[00:03.00]Second line here\n";
  struct Shot {
    double at;
    const char* golden;
    int channel;  // the photo's dominant colour: 0 red, 1 green, 2 blue
  };
  struct Case {
    const char* templateId;
    std::string photos;
    double seconds;
    std::array<int, 4> photoRegion;  // where the photo shows, in the small frame
    std::vector<Shot> shots;
  };
  const std::string red = (dir_ / "red.jpg").string(), green = (dir_ / "green.jpg").string(),
                    blue = (dir_ / "blue.jpg").string();
  const std::vector<Case> cases = {
      {"1", red + "," + green + "," + blue, 6, {8, 190, 28, 210},
       {{1.2, "tests/app/golden/render_t1_1.2s.png", 0},
        {2.8, "tests/app/golden/render_t1_2.8s.png", 1},
        {3.6, "tests/app/golden/render_t1_3.6s.png", 1},
        {5.2, "tests/app/golden/render_t1_5.2s.png", 2}}},
      {"101", blue, 4, {40, 120, 100, 160},
       {{1.5, "tests/app/golden/render_t101_1.5s.png", 2}, {3.5, "tests/app/golden/render_t101_3.5s.png", 2}}},
  };
  const quib::test::Tolerance noise{.maxChannelDiff = 20, .maxDifferingShare = 0.001};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("template ") + c.templateId);
    auto args = Args(Song(c.seconds));
    args[1] = c.templateId;
    args[5] = c.photos;
    args[7] = (dir_ / "two.lrc").string();
    std::ostringstream o, e;
    ASSERT_EQ(RunRender(args, o, e), 0) << e.str();
    for (const auto& shot : c.shots) {
      SCOPED_TRACE(shot.at);
      const engine::Image frame = quibtest::VideoFrame(out(), shot.at, 144, 256);
      EXPECT_TRUE(quib::test::MatchesGolden(frame, shot.golden, noise));
      const auto [x0, y0, x1, y1] = c.photoRegion;
      const auto mean = quibtest::MeanColour(frame, x0, y0, x1, y1);
      for (int other = 0; other < 3; ++other) {
        if (other == shot.channel) continue;
        EXPECT_GT(mean[shot.channel], mean[other] + 40) << "the photo's colour";
      }
    }
    fs::remove(out());
  }
}

TEST_F(RenderRun, StoppedWhileRecordingLeavesNothing) {
  const auto args = Args(Song(4));
  // Asks the render to stop as a terminal's Ctrl-C would, once the recorder
  // is writing.
  std::atomic<bool> finished = false;
  std::thread stopper([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!finished && std::chrono::steady_clock::now() < until) {
      std::error_code ec;
      for (auto& e : fs::directory_iterator(dir_ / "cache", ec))
        if (e.path().extension() == ".part") {
          ::kill(::getpid(), SIGINT);
          return;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::ostringstream o, e;
  const int status = RunRender(args, o, e);
  finished = true;
  stopper.join();
  EXPECT_EQ(status, 128 + SIGINT) << e.str();
  EXPECT_NE(e.str().find("nothing was written"), std::string::npos) << e.str();
  EXPECT_FALSE(fs::exists(out()));
  EXPECT_TRUE(VideosLeft().empty()) << VideosLeft().front();
}

// A recorder that cannot write its file (here: past the size a process may
// write) fails the save; the user is told what the app logged about it, not
// only that it failed, and nothing is left behind.
TEST_F(RenderRun, ASaveThatFailsSaysWhy) {
  auto args = Args(Song(3));
  args.resize(args.size() - 2);  // no transcript: it would pass the limit too
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 256 * 1024;
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);  // a write past it fails instead of ending the process
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::ostringstream o, e;
  const int status = RunRender(args, o, e);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(status, 1) << e.str();
  EXPECT_NE(e.str().find("the app could not save the video; the app logged:"), std::string::npos) << e.str();
  EXPECT_NE(e.str().find("grew past the size this system allows"), std::string::npos) << e.str();
  EXPECT_EQ(e.str().find("No fill"), std::string::npos) << "the ads never fill here: no reason of the failure";
  EXPECT_FALSE(fs::exists(out()));
  EXPECT_TRUE(VideosLeft().empty()) << VideosLeft().front();
}

// The host app's side of an export that loses audio focus while recording
// (a call comes in): the app reports the failure, keeps no partial file and
// is back in the editor.
TEST_F(RenderRun, FocusLostWhileRecordingThroughTheHostLeavesNoVideo) {
  const std::string song = Song(3);
  auto msg = [](const std::string& to, const std::string& method, const std::string& arg) {
    return nlohmann::json{{"to", to}, {"method", method}, {"arg", arg}}.dump() + "\n";
  };
  const nlohmann::json user = {{"TemplateId", 1}, {"sound", song}, {"image", (dir_ / "blue.jpg").string()}, {"ThemeId", "0"}};
  const std::string advance = R"({"advance": 0.5})" "\n", scene = R"({"inspect": ""})" "\n";
  std::string script = msg("LaunchApp", "CallQuibAndroidScreen", "0");
  for (int i = 0; i < 4; ++i) script += advance;
  std::ifstream catalogue(fs::path(DefaultReadOnlyDataDir()) / "ParticleJsonOnLoad.json");
  script += msg("LoadJsonData", "LoadJson", std::string((std::istreambuf_iterator<char>(catalogue)), {}));
  script += msg("CategoryManagement", "OnLoadUserData", user.dump());
  for (int i = 0; i < 4; ++i) script += advance;
  script += R"({"click": "EditorCanvas/TopBar/ExportButton"})" "\n" + advance + advance + scene;
  script += R"({"focus": -1})" "\n" + advance + advance + scene;

  HostOptions o;
  o.scenesDir = DefaultScenesDir();
  o.dataDir = (dir_ / "data").string();
  o.videoDir = (dir_ / "out").string();
  o.cacheDir = (dir_ / "cache").string();
  std::istringstream in(script);
  std::ostringstream out, err;
  const bool echo = engine::Log::SetStderr(false);
  const int status = RunHost(o, in, out, err);
  engine::Log::SetStderr(echo);
  ASSERT_EQ(status, 0) << err.str();

  std::vector<int> scenes;
  std::vector<std::string> calls;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.contains("scene")) scenes.push_back(j["scene"]);
    if (j.contains("call")) calls.push_back(j["call"]);
  }
  EXPECT_EQ(scenes, (std::vector<int>{2, 1})) << "recording, then back in the editor";
  EXPECT_NE(std::find(calls.begin(), calls.end(), "QuibSavedFailed"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "QuibVideoSaved"), calls.end());
  EXPECT_TRUE(VideosLeft().empty()) << VideosLeft().front();
}

}  // namespace
}  // namespace quib::app
