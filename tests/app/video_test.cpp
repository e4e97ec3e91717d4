// Rendering a scene to video, checked the way a user would: ffprobe on the
// file, and what is left at the output path when a run dies.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/SceneVideo.h"
#include "app/Setup.h"
#include "app/SynthCommand.h"
#include "engine/core/Log.h"
#include "tests/support/Capture.h"
#include "tests/support/DiskLimits.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using quib::test::Capture;

// Top-level MP4 boxes in file order.
std::vector<std::string> TopLevelBoxes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> boxes;
  for (;;) {
    unsigned char head[8];
    if (!in.read(reinterpret_cast<char*>(head), 8)) break;
    uint64_t size = (uint64_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    boxes.emplace_back(reinterpret_cast<char*>(head + 4), 4);
    if (size == 1) {
      unsigned char big[8];
      in.read(reinterpret_cast<char*>(big), 8);
      size = 0;
      for (unsigned char b : big) size = size << 8 | b;
      in.seekg(static_cast<std::streamoff>(size - 16), std::ios::cur);
    } else if (size >= 8) {
      in.seekg(static_cast<std::streamoff>(size - 8), std::ios::cur);
    } else {
      break;
    }
  }
  return boxes;
}

// The files a render makes: nothing left in the cache or beside OUT.
std::vector<std::string> Leftovers(const fs::path& cache, const fs::path& out) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(cache, ec)) found.push_back(e.path().string());
  for (const auto& e : fs::directory_iterator(out.parent_path(), ec))
    if (e.path().filename().string().rfind(out.filename().string(), 0) == 0) found.push_back(e.path().string());
  return found;
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    RegisterAllTypes();
    dir_ = fs::temp_directory_path() / ("quib-video-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    engine::Log::SetStderr(true);
  }
  fs::path Song(double seconds) {
    fs::path p = dir_ / ("song-" + std::to_string(seconds) + ".wav");
    WriteWav16(p.string(), SynthesizeSong({seconds, 120, 1}), 48000, 2);
    return p;
  }
  VideoRenderOptions Options(const fs::path& song, const fs::path& out) {
    VideoRenderOptions o;
    o.scene = std::string(QUIB_SOURCE_DIR) + "/scenes/demo/demo.scene.json";
    o.audio = song.string();
    o.out = out.string();
    o.progress = false;
    o.cacheDir = (dir_ / "cache").string();
    return o;
  }
  // "<status>\n<stderr>left: <files in the cache and beside OUT>\n"
  std::string RenderAndReport(const fs::path& song, const fs::path& out, const fs::path& cache) {
    VideoRenderOptions o = Options(song, out);
    o.cacheDir = cache.string();
    std::ostringstream err;
    const int status = RunSceneRenderVideo(o, err);
    std::string left;
    for (const auto& f : Leftovers(cache, out)) left += " " + f;
    return std::to_string(status) + "\n" + err.str() + "left:" + left + "\n";
  }
  fs::path dir_;
};

TEST_F(VideoTest, FileHasTheStreamsPhonesExpectAndTheSongsLength) {
  fs::path out = dir_ / "demo.mp4";
  std::ostringstream err;
  ASSERT_EQ(RunSceneRenderVideo(Options(Song(3.0), out), err), 0) << err.str();
  Json probe = Json::parse(Capture("ffprobe -v error -print_format json -show_streams -show_format '" + out.string() + "'"));
  ASSERT_EQ(probe["streams"].size(), 2u);
  auto& v = probe["streams"][0];
  auto& a = probe["streams"][1];
  EXPECT_EQ(v["codec_name"], "h264");
  EXPECT_EQ(v["width"], 720);
  EXPECT_EQ(v["height"], 1280);
  EXPECT_EQ(v["r_frame_rate"], "30/1");
  EXPECT_EQ(v["pix_fmt"], "yuv420p");
  double rate = std::stod(v["bit_rate"].get<std::string>());
  EXPECT_NEAR(rate, 5909760, 5909760 * 0.2);
  EXPECT_EQ(a["codec_name"], "aac");
  EXPECT_EQ(a["sample_rate"], "48000");
  EXPECT_EQ(a["channels"], 2);
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), 3.0, 1.0 / 30);
  auto boxes = TopLevelBoxes(out);
  auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_NE(moov, boxes.end());
  EXPECT_LT(moov, mdat) << "moov must come first so the file plays while it downloads";
}

TEST_F(VideoTest, BadSongsFailClearlyAndWriteNothing) {
  fs::path notAudio = dir_ / "notes.txt";
  std::ofstream(notAudio) << "not a song";
  for (const fs::path& song : {dir_ / "missing.wav", notAudio}) {
    fs::path out = dir_ / "never.mp4";
    std::ostringstream err;
    EXPECT_EQ(RunSceneRenderVideo(Options(song, out), err), 1);
    EXPECT_EQ(err.str().rfind("quib scene render: ", 0), 0u) << err.str();
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(VideoTest, ARunKilledInTheMiddleLeavesNoFileAtTheOutputPath) {
  fs::path song = Song(30.0);
  fs::path out = dir_ / "killed.mp4";
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ostringstream err;
    ::_exit(RunSceneRenderVideo(Options(song, out), err));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the render finished before it could be killed";
  EXPECT_FALSE(fs::exists(out));
  fs::path part = out;
  part += ".part";
  EXPECT_FALSE(fs::exists(part));
}

// A recorder that fails (a full disk, a file-size limit) ends the render at
// once with one line saying why, and leaves nothing: before, the render
// waited for frames that never came.
TEST_F(VideoTest, ARecorderThatFailsEndsTheRenderAtOnceAndLeavesNothing) {
  struct Limit {
    const char* name;
    std::function<void(const fs::path& cache)> apply;
    std::string says;
  } limits[] = {
      {"a full disk", [](const fs::path& cache) { quib::test::MountTinyDevice(cache, 1 << 20); },
       "quib scene render: no space left on the disk holding " + (dir_ / "cache").string() + "\n"},
      {"a file-size limit", [](const fs::path&) { quib::test::LimitFileSize(300 * 1024); },
       "quib scene render: writing " + (dir_ / "cache").string() + "/recording-"},
  };
  const fs::path song = Song(8.0);
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.name);
    const fs::path cache = dir_ / "cache";
    const fs::path out = dir_ / "full.mp4";
    fs::create_directories(cache);
    const auto outcome = quib::test::RunInChild([&] {
      limit.apply(cache);
      ::alarm(120);  // a render that never ends fails the test instead of hanging it
      return RenderAndReport(song, out, cache);
    });
    if (outcome.skipped) {
      std::cout << "skipped " << limit.name << ": " << outcome.output << "\n";
      continue;
    }
    EXPECT_EQ(outcome.output.substr(0, 2), "1\n") << outcome.output;
    EXPECT_EQ(outcome.output.substr(2, limit.says.size()), limit.says) << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 3) << "one message\n" << outcome.output;
    EXPECT_NE(outcome.output.find("\nleft:\n"), std::string::npos) << outcome.output;
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(cache);
  }
}

// OUT on another disk that fills during the copy: the error says so, and
// neither OUT, OUT.part nor the finished recording in the cache remains.
TEST_F(VideoTest, APublishThatFailsSaysWhyAndRemovesWhatTheRunWrote) {
  const fs::path song = Song(1.0);
  const fs::path cache = dir_ / "cache";
  const fs::path small = dir_ / "small";
  fs::create_directories(cache);
  fs::create_directories(small);
  const fs::path out = small / "video.mp4";
  const auto outcome = quib::test::RunInChild([&] {
    quib::test::MountTinyDevice(small, 64 * 1024);  // a second of the demo is several hundred KB
    return RenderAndReport(song, out, cache);
  });
  if (outcome.skipped) GTEST_SKIP() << outcome.output;
  EXPECT_EQ(outcome.output, "1\nquib scene render: no space left on the disk holding " + small.string() + "\nleft:\n");
}

// The file a user gets is theirs to share as their umask says, not private
// to the recorder; a song shorter than --seconds ends the video.
TEST_F(VideoTest, TheVideoFollowsTheUmaskAndEndsWithTheSong) {
  const fs::path out = dir_ / "short.mp4";
  const auto outcome = quib::test::RunInChild([&] {
    ::umask(027);
    VideoRenderOptions o = Options(Song(0.5), out);
    o.seconds = 100000;
    o.cacheDir = (dir_ / "cache").string();
    std::ostringstream err;
    const int status = RunSceneRenderVideo(o, err);
    return std::to_string(status) + "\n" + err.str();
  });
  EXPECT_EQ(outcome.output, "0\nquib scene render: the song ends at 0.5 s; so does the video\n");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Json probe = Json::parse(Capture("ffprobe -v error -print_format json -show_format '" + out.string() + "'"));
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), 0.5, 1.0 / 30);
  EXPECT_TRUE(fs::is_empty(dir_ / "cache"));
}

// Ctrl-C and SIGTERM stop the render, remove its partial file and exit
// with 128 + the signal, as a shell expects.
TEST_F(VideoTest, ASignalStopsTheRenderAndRemovesWhatItWrote) {
  const fs::path song = Song(30.0);
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const fs::path cache = dir_ / ("cache-" + std::to_string(sig));
    const fs::path out = dir_ / "stopped.mp4";
    fs::create_directories(cache);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(120);
      VideoRenderOptions o = Options(song, out);
      o.cacheDir = cache.string();
      std::ostringstream err;
      ::_exit(RunSceneRenderVideo(o, err));
    }
    // Wait for the partial recording to exist, so the signal lands mid-render.
    for (int i = 0; i < 2000 && fs::is_empty(cache); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(fs::is_empty(cache)) << "the render never started";
    ::kill(child, sig);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(Leftovers(cache, out).empty());
  }
}

}  // namespace
}  // namespace quib::app
