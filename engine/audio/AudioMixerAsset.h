#pragma once
// A mixer group as a scene asset ("*.mixer.json"). The song's source plays
// through it and the analyser sets its exposed volume by name, so both must
// hold the same instance: the asset database keeps one per path.
//
//   {"name": "MasterMixer", "exposed": ["musicVol"], "volume": 0}

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"

namespace engine {

class AudioMixerAsset : public Asset {
 public:
  AudioMixerAsset();

  std::shared_ptr<AudioMixer> mixer;

  // Exposed parameters by name, in dB; false for a name the mixer does not expose.
  bool SetFloat(std::string_view name, float value) { return mixer->SetFloat(name, value); }
  bool GetFloat(std::string_view name, float& value) const { return mixer->GetFloat(name, value); }

  // Reads a mixer file; throws EngineError naming the file.
  static std::shared_ptr<AudioMixerAsset> LoadFile(const std::string& fullPath, const std::string& path);
};

using AudioMixerAssetPtr = std::shared_ptr<AudioMixerAsset>;

}  // namespace engine
