#include "engine/audio/AudioClipAsset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioClipAsset::AudioClipAsset(AudioClipPtr decoded) : clip(std::move(decoded)) {
  if (clip) name = clip->Name();
}

std::shared_ptr<AudioClipAsset> AudioClipAsset::FromFile(const std::string& fullPath) {
  return std::make_shared<AudioClipAsset>(AudioClip::Load(fullPath, AudioSystem::OutputFormat()));
}

bool AudioClipAsset::IsSongPath(const std::string& path) {
  static constexpr std::array<const char*, 7> kExtensions = {".wav", ".mp3", ".ogg", ".opus", ".flac", ".m4a", ".aac"};
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

}  // namespace engine
