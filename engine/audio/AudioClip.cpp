#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDecoder.h"

namespace engine {

AudioClipError::AudioClipError(std::filesystem::path path, const std::string& reason)
    : std::runtime_error("audio clip '" + path.string() + "': " + reason), path_(std::move(path)) {}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path, AudioFormat format) {
  auto samples = AudioDecoder::DecodeFile(path, format);
  return std::make_shared<const AudioClip>(path.stem().string(), format, std::move(samples));
}

AudioClip::AudioClip(std::string name, AudioFormat format, std::vector<float> interleaved)
    : name_(std::move(name)), format_(format), data_(std::move(interleaved)) {
  if (format_.sampleRate <= 0 || format_.channels <= 0) {
    throw std::invalid_argument("audio clip '" + name_ + "': needs a positive sample rate and channel count");
  }
  if (data_.size() % static_cast<size_t>(format_.channels) != 0) {
    throw std::invalid_argument("audio clip '" + name_ + "': sample count is not a whole number of frames");
  }
}

}  // namespace engine
