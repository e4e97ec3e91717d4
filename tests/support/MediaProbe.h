#pragma once
// What ffprobe says of a media file, as the tests that make videos check them.

#include <stdio.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quibtest {

// A command's standard output.
inline std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// Streams and format of the file.
inline nlohmann::json Probe(const std::filesystem::path& file) {
  return nlohmann::json::parse(
      RunCommand("ffprobe -v error -print_format json -show_streams -show_format '" + file.string() + "'"));
}

inline const nlohmann::json* StreamOfType(const nlohmann::json& probe, const std::string& type) {
  for (const auto& stream : probe["streams"])
    if (stream["codec_type"] == type) return &stream;
  return nullptr;
}

// ffprobe writes some numbers as text.
inline double Number(const nlohmann::json& value) {
  return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

// The app's video: H.264 720 x 1280 yuv420p at 30 fps with stereo AAC.
inline void ExpectAppVideo(const nlohmann::json& probe) {
  const auto* video = StreamOfType(probe, "video");
  const auto* audio = StreamOfType(probe, "audio");
  ASSERT_TRUE(video && audio) << probe.dump();
  EXPECT_EQ((*video)["codec_name"], "h264");
  EXPECT_EQ((*video)["width"], 720);
  EXPECT_EQ((*video)["height"], 1280);
  EXPECT_EQ((*video)["pix_fmt"], "yuv420p");
  EXPECT_EQ((*video)["r_frame_rate"], "30/1");
  EXPECT_EQ((*audio)["codec_name"], "aac");
  EXPECT_EQ((*audio)["channels"], 2);
}

}  // namespace quibtest
