// Picture and sound in step, end to end: a scene that flashes white on every
// beat of a click track, rendered to MP4, decoded again; every flash must lie
// within one frame of its click as the file itself plays it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "app/SceneVideo.h"
#include "app/Setup.h"
#include "app/SynthCommand.h"
#include "engine/core/Log.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

template <class T>
std::vector<T> Decode(const std::string& command) {
  std::vector<T> out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  T buf[4096];
  size_t n;
  while ((n = std::fread(buf, sizeof(T), 4096, p)) > 0) out.insert(out.end(), buf, buf + n);
  ::pclose(p);
  return out;
}

// A short low thump (what a kick drum puts into the lowest band), at times
// that fall at different places inside a frame.
std::vector<float> ClickTrack(const std::vector<double>& clicks, double seconds) {
  const int rate = 48000;
  std::vector<float> s(static_cast<size_t>(seconds * rate) * 2, 0.0f);
  for (double c : clicks)
    for (int i = 0; i < rate / 20; ++i) {
      double t = static_cast<double>(i) / rate;
      float v = static_cast<float>(0.6 * std::sin(2 * std::numbers::pi * 60 * t) * std::exp(-t * 60));
      size_t at = static_cast<size_t>(c * rate) + i;
      if (at * 2 + 1 < s.size()) s[at * 2] = s[at * 2 + 1] = v;
    }
  return s;
}

TEST(PictureAndSound, EveryFlashLiesWithinOneFrameOfItsClick) {
  engine::Log::SetStderr(false);
  RegisterAllTypes();
  fs::path dir = fs::temp_directory_path() / ("quib-sync-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<double> clicks;
  for (int i = 0; i < 8; ++i) clicks.push_back(0.4 + 0.5 * i + 0.004 * i * i);  // drifting across frame phases
  WriteWav16((dir / "clicks.wav").string(), ClickTrack(clicks, 4.5), 48000, 2);
  fs::path out = dir / "flash.mp4";
  std::ostringstream err;
  ASSERT_EQ(RunSceneRenderVideo({std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/app/flash.scene.json",
                                 (dir / "clicks.wav").string(), out.string(), -1, false},
                                err),
            0)
      << err.str();

  // What the file shows: mean brightness per frame.
  auto gray = Decode<uint8_t>("ffmpeg -v error -i '" + out.string() + "' -vf scale=36:64,format=gray -f rawvideo -");
  const size_t frameSize = 36 * 64;
  std::vector<double> brightness;
  for (size_t f = 0; f + frameSize <= gray.size(); f += frameSize) {
    double sum = 0;
    for (size_t i = 0; i < frameSize; ++i) sum += gray[f + i];
    brightness.push_back(sum / frameSize / 255.0);
  }
  std::vector<double> flashes;
  for (size_t i = 1; i < brightness.size(); ++i)
    if (brightness[i] > 0.5 && brightness[i - 1] <= 0.5) flashes.push_back(i / 30.0);

  // What the file plays: click onsets in the decoded sound.
  auto pcm = Decode<float>("ffmpeg -v error -i '" + out.string() + "' -ac 1 -ar 48000 -f f32le -");
  std::vector<double> heard;
  size_t quietSince = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (std::fabs(pcm[i]) > 0.05f) {
      if (i - quietSince > 48000 / 5) heard.push_back(i / 48000.0);
      quietSince = i;
    }
  }
  ASSERT_EQ(heard.size(), clicks.size());
  ASSERT_EQ(flashes.size(), clicks.size()) << "one flash per click";
  for (size_t i = 0; i < clicks.size(); ++i) {
    EXPECT_NEAR(heard[i], clicks[i], 0.003) << "click " << i << " is where the song has it";
    EXPECT_NEAR(flashes[i], heard[i], 1.0 / 30 + 0.002) << "flash " << i;
  }
  fs::remove_all(dir);
  engine::Log::SetStderr(true);
}

}  // namespace
}  // namespace quib::app
