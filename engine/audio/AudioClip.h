#pragma once
// A whole song in memory, decoded once into the output format. Clips are
// immutable and shared: a source, the recorder and the selection state can all
// hold the same clip without copying its samples.

#include "engine/audio/AudioFormat.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Raised when a file cannot be turned into a clip; what() names the file and
// the reason, ready to be logged after a caller's own prefix.
class AudioClipError : public std::runtime_error {
 public:
  AudioClipError(std::filesystem::path path, const std::string& reason);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Decodes any of the song formats FFmpeg reads (MP3, AAC/M4A, Ogg Vorbis,
  // Opus, FLAC, WAV...) into `format`; throws AudioClipError.
  static AudioClipPtr Load(const std::filesystem::path& path, AudioFormat format = {});

  // A clip from samples already in `format` (synthetic tones, tests).
  AudioClip(std::string name, AudioFormat format, std::vector<float> interleaved);

  const std::string& Name() const { return name_; }
  const AudioFormat& Format() const { return format_; }
  // Sample frames per channel.
  int64_t Samples() const { return static_cast<int64_t>(data_.size()) / format_.channels; }
  double Length() const { return static_cast<double>(Samples()) / format_.sampleRate; }
  std::span<const float> Data() const { return data_; }

 private:
  std::string name_;
  AudioFormat format_;
  std::vector<float> data_;
};

}  // namespace engine
