#pragma once
// A whole song in memory, decoded once into the output format and kept as
// interleaved 16-bit PCM (a five-minute stereo song is 58 MB, not 115 MB as
// float); readers get float back. Clips are immutable and shared: a source,
// the recorder and the selection state can all hold the same clip without
// copying its samples.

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
  // Opus, FLAC, WAV...) into `format`; throws AudioClipError. While a clip
  // of the same unchanged file is still held, that clip is returned instead.
  static AudioClipPtr Load(const std::filesystem::path& path, AudioFormat format = {});

  // A clip from interleaved samples already in `format` (synthetic tones,
  // tests), converted to 16-bit as ToPcm16 does; throws std::invalid_argument.
  AudioClip(std::string name, AudioFormat format, std::span<const float> interleaved);
  AudioClip(std::string name, AudioFormat format, std::vector<int16_t> interleaved);

  const std::string& Name() const { return name_; }
  const AudioFormat& Format() const { return format_; }
  // Sample frames per channel.
  int64_t Samples() const { return static_cast<int64_t>(pcm_.size()) / format_.channels; }
  double Length() const { return static_cast<double>(Samples()) / format_.sampleRate; }
  // What its samples take in memory.
  int64_t Bytes() const { return static_cast<int64_t>(pcm_.size() * sizeof(int16_t)); }

  // Frames [firstFrame, firstFrame + frames) as interleaved float into `out`
  // (frames * channels values); throws std::out_of_range past either end.
  void Read(int64_t firstFrame, int64_t frames, float* out) const;
  // One interleaved sample (frame * channels + channel) as float; throws
  // std::out_of_range.
  float Sample(int64_t index) const;

 private:
  void Check() const;

  std::string name_;
  AudioFormat format_;
  std::vector<int16_t> pcm_;
};

}  // namespace engine
