/*
 * Turns a mixer's JSON file into an asset holding a live mixer; a missing file, bad JSON or a
 * malformed "exposed" list throws, so the caller gets a complete asset or none.
 */
#include "engine/audio/AudioMixerAsset.h"

#include <fstream>

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

namespace engine {

AudioMixerAsset::AudioMixerAsset() : mixer(std::make_shared<AudioMixer>()) {}

std::shared_ptr<AudioMixerAsset> AudioMixerAsset::LoadFile(const std::string& fullPath, const std::string& path) {
  std::ifstream in(fullPath);
  if (!in) throw EngineError("Exception", "mixer '" + path + "': file not found");
  Json doc;
  try {
    doc = Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw EngineError("Exception", "mixer '" + path + "': not JSON (" + e.what() + ")");
  }
  if (!doc.is_object()) throw EngineError("Exception", "mixer '" + path + "': not a JSON object");
  auto asset = std::make_shared<AudioMixerAsset>();
  asset->path = path;
  std::vector<std::string> warnings;
  asset->name = StringMember(doc, "name", "AudioMixer", warnings, fullPath);
  for (auto& w : warnings) Log::Problem(w);
  // Leaving the list out is allowed and exposes nothing here, but one bad entry fails the whole
  // load: names exposed before it go away with the dropped asset.
  if (auto it = doc.find("exposed"); it != doc.end()) {
    if (!it->is_array()) throw EngineError("Exception", "mixer '" + path + "': \"exposed\" must be a list of names");
    for (auto& n : *it) {
      if (!n.is_string()) throw EngineError("Exception", "mixer '" + path + "': exposed names must be strings");
      asset->mixer->ExposeVolume(n.get<std::string>());
    }
  }
  // Unlike a malformed "exposed", a missing or non-number "volume" is passed over and no level is
  // set here.
  if (auto it = doc.find("volume"); it != doc.end() && it->is_number()) asset->mixer->SetVolumeDb(it->get<float>());
  return asset;
}

}  // namespace engine
