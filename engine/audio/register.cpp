/*
 * Makes the audio source component known to the type registry, and song and mixer files loadable
 * through the asset database.
 */
#include "engine/audio/register.h"

#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioMixerAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::RegisterComponent<AudioSource>();
  AssetDb::RegisterLoader<AudioClipAsset>([](const std::string& fullPath, const std::string& path) {
    // Checked on the name before FromFile is called, so an unsupported kind gets an error listing
    // the accepted extensions.
    if (!AudioClipAsset::IsSongPath(path))
      throw EngineError("Exception", "audio clip '" + path + "': not a song file (.wav .mp3 .ogg .opus .flac .m4a .aac)");
    return std::static_pointer_cast<Asset>(AudioClipAsset::FromFile(fullPath));
  });
  AssetDb::RegisterLoader<AudioMixerAsset>([](const std::string& fullPath, const std::string& path) {
    return std::static_pointer_cast<Asset>(AudioMixerAsset::LoadFile(fullPath, path));
  });
}

}  // namespace engine
