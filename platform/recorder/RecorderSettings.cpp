#include "platform/recorder/RecorderSettings.h"

#include <sched.h>

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

void Require(bool ok, const std::string& message) {
  if (!ok) throw std::invalid_argument("recorder: " + message);
}

}  // namespace

int RecorderSettings::EncoderThreads() const {
  if (encoderThreads > 0) return encoderThreads;
  // The cores this process may use, so a pinned run does not oversubscribe.
  cpu_set_t cpus;
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  // 29 bytes a pixel for the second thread, 12.5 for each further one.
  const int64_t pixels = std::max<int64_t>(int64_t{width} * height, 1);
  const int64_t second = pixels * 29;
  const int64_t further = pixels * 25 / 2;
  // The song cannot take the second thread: it halves the wall time of a long
  // song (x264 alone on one core is slower than the drawing).
  const int64_t allowed = std::max<int64_t>(encoderThreadMemory, 0);
  const int64_t beyondSecond = std::max<int64_t>(allowed - second - std::max<int64_t>(heldSongBytes, 0), 0);
  const int64_t affordable = allowed < second ? 1 : 2 + beyondSecond / further;
  return static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(cores, affordable), 1, 8));
}

void RecorderSettings::Validate() const {
  // yuv420p halves both chroma dimensions, so odd sizes cannot be encoded.
  Require(width > 0 && height > 0,
          "width and height must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
  Require(width % 2 == 0 && height % 2 == 0,
          "width and height must be even, got " + std::to_string(width) + "x" + std::to_string(height));
  Require(width <= 8192 && height <= 8192, "width and height must be at most 8192");
  Require(frameRate > 0 && frameRate <= 240, "frameRate must be 1..240, got " + std::to_string(frameRate));
  Require(sampleRate >= 8000 && sampleRate <= 96000,
          "sampleRate must be 8000..96000, got " + std::to_string(sampleRate));
  Require(channels >= 1 && channels <= 8, "channels must be 1..8, got " + std::to_string(channels));
  Require(videoBitRate > 0, "videoBitRate must be positive");
  Require(audioBitRate > 0, "audioBitRate must be positive");
  Require(keyFrameInterval > 0, "keyFrameInterval must be positive, got " + std::to_string(keyFrameInterval));
  Require(queueDepth > 0, "queueDepth must be positive");
  Require(encoderThreads >= 0, "encoderThreads must not be negative");
  Require(encoderThreadMemory >= 0, "encoderThreadMemory must not be negative");
  Require(heldSongBytes >= 0, "heldSongBytes must not be negative");
  Require(!cacheDir.empty(), "cacheDir is not set");
  std::error_code ec;
  Require(std::filesystem::is_directory(cacheDir, ec), "cacheDir " + cacheDir.string() + " is not a folder");
  Require(fileName.find('/') == std::string::npos && fileName != "." && fileName != "..",
          "fileName must be a plain file name, got \"" + fileName + "\"");
}

}  // namespace platform
