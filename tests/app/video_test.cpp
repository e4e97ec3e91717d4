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
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/SceneVideo.h"
#include "app/Setup.h"
#include "app/SynthCommand.h"
#include "engine/core/Log.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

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
    return {std::string(QUIB_SOURCE_DIR) + "/scenes/demo/demo.scene.json", song.string(), out.string(), -1, false};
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
    EXPECT_NE(err.str().find("scene render:"), std::string::npos);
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

TEST_F(VideoTest, PartialFilesOfRunsKilledLongAgoAreCleanedUp) {
  fs::path cache = fs::temp_directory_path() / "quib-cache";
  fs::create_directories(cache);
  fs::path stale = cache / ("recording-stale-" + std::to_string(::getpid()) + ".mp4.part");
  fs::path recent = cache / ("recording-recent-" + std::to_string(::getpid()) + ".mp4.part");
  std::ofstream(stale) << "x";
  std::ofstream(recent) << "x";
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(48));
  std::ostringstream err;
  ASSERT_EQ(RunSceneRenderVideo(Options(Song(0.5), dir_ / "short.mp4"), err), 0) << err.str();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(recent)) << "a run still writing must keep its file";
  fs::remove(recent);
}

}  // namespace
}  // namespace quib::app
