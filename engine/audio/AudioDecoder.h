#pragma once
// Reads one song file into interleaved 16-bit PCM of a chosen format with
// libavformat, libavcodec and libswresample. Used by AudioClip::Load; kept
// apart so the FFmpeg handles and their clean-up live in one place.

#include "engine/audio/AudioFormat.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class AudioDecoder {
 public:
  // Longest song accepted; a longer (or lying) file would hold gigabytes.
  static constexpr double kMaxSeconds = 60.0 * 60.0;
  // Sample rates audio uses; a file claiming 1 Hz or 500 MHz is broken or
  // hostile, and resampling it would take seconds and gigabytes.
  static constexpr int kMinSampleRate = 8000;
  static constexpr int kMaxSampleRate = 384000;
  // No codec packs more than this many output samples into one byte of file
  // (a silent FLAC reaches a few hundred); a stream that decodes to more is lying.
  static constexpr size_t kMaxSamplesPerByte = 4096;
  // A file that declares its length and decodes shorter than this is cut off.
  static constexpr double kTruncationToleranceSeconds = 0.25;

  // Throws AudioClipError naming `path`.
  static std::vector<int16_t> DecodeFile(const std::filesystem::path& path, AudioFormat format);
};

}  // namespace engine
