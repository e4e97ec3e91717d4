/*
 * The painters fill an engine::Image row by row from a frame number or a colour, so a picture can
 * be made again from the same arguments. The readers mostly send a shell command through Run and
 * turn its output into plain vectors of frames, brightness or samples; TopLevelBoxes parses the
 * file itself. Paths are placed between single quotes in those commands, so a path must not
 * contain one. Tests normally take their paths from a TempDir, which has to outlive the reading.
 */
#pragma once
// Synthetic pictures and sound for recorder tests, and ffprobe/ffmpeg run on
// what the recorder wrote.

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/MediaProbe.h"

namespace platform::testkit {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place with a unique suffix, so it needs a writable
    // buffer, and the string holds the real path only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "quib-recorder-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from throwing out of the destructor; a folder that
    // cannot be removed is left behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  // Static, so that a folder can be counted by path alone. It counts direct entries, subfolders
  // included, and does not descend.
  static size_t CountFiles(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
  }
  // The order of directory entries is unspecified, so comparing the result with a list is
  // dependable for at most one file.
  std::vector<std::filesystem::path> Files() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) files.push_back(entry.path());
    return files;
  }

 private:
  std::filesystem::path path_;
};

// Moving gradients under fresh noise every frame: x264 cannot shrink it much,
// so the bit rate the file comes out at is the rate control's doing.
inline void FillBusyFrame(engine::Image& image, int index) {
  // The xorshift steps below would stay at zero for ever if they began there. Adding 1 keeps frame
  // 0 from giving that seed, and each index gets its own noise.
  uint32_t state = 0x9e3779b9u * static_cast<uint32_t>(index + 1);
  for (int y = 0; y < image.height; ++y) {
    uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Noise runs from -32 to 31 and is clamped after being added: a base of 250 with +31 gives
      // 281, stored as 255, where wrapping would turn it nearly black.
      const int noise = static_cast<int>(state & 63) - 32;
      auto channel = [&](int base) { return static_cast<uint32_t>(std::clamp(base + noise, 0, 255)); };
      const uint32_t r = channel((x + index * 7) & 255);
      const uint32_t g = channel((y + index * 3) & 255);
      const uint32_t b = channel((x + y + index * 11) / 2 & 255);
      row[x] = 0xff000000u | r << 16 | g << 8 | b;
    }
  }
}

inline void FillSolid(engine::Image& image, uint32_t argb) {
  for (int y = 0; y < image.height; ++y) std::fill_n(image.Row(y), image.width, argb);
}

using quibtest::Number;
using quibtest::Probe;
using quibtest::StreamOfType;
inline std::string Run(const std::string& command) { return quibtest::RunCommand(command); }

// Presentation times (in frames) of the video's frames, and which are key frames.
struct DecodedFrame {
  int64_t index;
  bool key;
};
// Times are rounded to the nearest frame number, because printed seconds are slightly off:
// 0.033333 * 30 = 0.99999 must become 1, not 0.
inline std::vector<DecodedFrame> ProbeFrames(const std::filesystem::path& file, int frameRate) {
  const auto probe =
      nlohmann::json::parse(Run("ffprobe -v error -select_streams v -show_frames -show_entries "
                                "frame=key_frame,pts_time,best_effort_timestamp_time -of json '" +
                                file.string() + "'"));
  std::vector<DecodedFrame> frames;
  for (const auto& frame : probe["frames"]) {
    // The key is tested first because reading a missing key from a const json object is undefined.
    const auto& time = frame.contains("pts_time") ? frame["pts_time"] : frame["best_effort_timestamp_time"];
    frames.push_back({std::llround(Number(time) * frameRate), frame["key_frame"].get<int>() == 1});
  }
  return frames;
}

// Top-level box types in file order.
inline std::vector<std::string> TopLevelBoxes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const uint64_t fileSize = std::filesystem::file_size(file);
  std::vector<std::string> boxes;
  uint64_t offset = 0;
  while (offset + 8 <= fileSize) {
    in.seekg(static_cast<std::streamoff>(offset));
    unsigned char header[16];
    in.read(reinterpret_cast<char*>(header), 8);
    // Sizes are big-endian and include the header: bytes 00 00 00 20 mean 32, so the next box
    // starts 32 bytes on. A size of 1 says that the real size is in the next eight bytes, and 0
    // that the box runs to the end of the file.
    uint64_t size = uint64_t{header[0]} << 24 | uint64_t{header[1]} << 16 | uint64_t{header[2]} << 8 | header[3];
    boxes.emplace_back(reinterpret_cast<char*>(header) + 4, 4);
    if (size == 1) {
      in.read(reinterpret_cast<char*>(header + 8), 8);
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | header[i];
    } else if (size == 0) {
      size = fileSize - offset;
    }
    // A size below the header's own length is malformed, and a zero here would keep the loop at
    // the same offset for ever.
    if (size < 8) break;
    offset += size;
  }
  return boxes;
}

// Per-frame mean luma, in presentation order.
inline std::vector<double> DecodeFrameBrightness(const std::filesystem::path& file, int width, int height) {
  const std::string raw = Run("ffmpeg -v error -i '" + file.string() + "' -map 0:v -f rawvideo -pix_fmt gray -");
  const size_t frameBytes = static_cast<size_t>(width) * height;
  std::vector<double> means;
  // Bytes left over after the last whole frame are ignored, so callers should check the number of
  // means.
  for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
    uint64_t sum = 0;
    for (size_t i = 0; i < frameBytes; ++i) sum += static_cast<unsigned char>(raw[at + i]);
    means.push_back(static_cast<double>(sum) / frameBytes);
  }
  return means;
}

// The first channel as decoded, at the file's own rate.
inline std::vector<float> DecodeFirstChannel(const std::filesystem::path& file) {
  // pan picks channel 0 instead of mixing the channels, which would change the level of a click.
  // The copy below takes the f32le bytes as they are, so it expects a little-endian host.
  const std::string raw = Run("ffmpeg -v error -i '" + file.string() + "' -map 0:a -af 'pan=mono|c0=c0' -f f32le -");
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace platform::testkit
