#pragma once
// A decoded song as a scene asset, so sources can name their clip in scene
// files ({"asset": "Songs/demo.mp3"}). Decoded once per path into the run's
// output format; several sources share one clip.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"

namespace engine {

class AudioClipAsset : public Asset {
 public:
  AudioClipAsset() = default;
  explicit AudioClipAsset(AudioClipPtr decoded);

  AudioClipPtr clip;

  float length() const { return clip ? static_cast<float>(clip->Length()) : 0.0f; }

  // Decodes a song file into the run's output format; throws AudioClipError
  // (file missing, not audio, truncated, empty).
  static std::shared_ptr<AudioClipAsset> FromFile(const std::string& fullPath);
  // The song extensions the asset database hands to this loader.
  static bool IsSongPath(const std::string& path);
};

using AudioClipAssetPtr = std::shared_ptr<AudioClipAsset>;

}  // namespace engine
