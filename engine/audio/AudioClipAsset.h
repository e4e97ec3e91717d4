#pragma once
// A decoded song as a scene asset, so sources can name their clip in scene
// files ({"asset": "Songs/demo.mp3"}). Decoded once per path into the run's
// output format; several sources share one clip.

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  // The beat threshold suggested for this song's onset level, worked out once
  // on a worker thread over the whole clip (SuggestThreshold). The loader of
  // a user's song starts it right after decoding; later calls do nothing.
  void StartBeatSuggestion();
  // The suggestion once it is ready, else nothing (not started, still
  // working, or the song too short or without a steady pulse). Never blocks.
  std::optional<float> SuggestedBias() const;
  // Waits for the suggestion (starting it if need be): for offline renders,
  // which must not depend on how fast the worker was.
  std::optional<float> WaitForSuggestedBias();
  // The song's beats (TrackBeats), found by the same worker; null until it is
  // done. Empty for a song without a steady pulse.
  const std::vector<double>* Beats() const;

 private:
  struct Analysis {
    std::optional<float> bias;
    std::vector<double> beats;
  };
  const Analysis* Ready() const;
  std::shared_future<Analysis> suggestion_;
};

using AudioClipAssetPtr = std::shared_ptr<AudioClipAsset>;

}  // namespace engine
