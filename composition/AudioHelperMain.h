#pragma once
// The editor scene's song: loads the file the user chose into the song
// source, plays it, restarts the lyrics of the template on show and records
// song and lyrics in the selection state for the export.
//
// Each song load carries a number; a load that finishes after a newer one
// began changes nothing, so the song the user picked last is the one that
// plays and is exported. The selection only takes a song that decoded.

#include <cstdint>
#include <string>

#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace quib {

class AudioHelperMain : public engine::Component {
  QUIB_COMPONENT(AudioHelperMain)

 public:
  static engine::Ref<AudioHelperMain> instance;

  engine::AssetPtr<engine::AudioClipAsset> audioClip;
  engine::AssetPtr<engine::AudioClipAsset> audioClip1;
  // Every part of the editor starts, pauses, mutes and asks about the song here.
  engine::Ref<engine::AudioSource> audioSourceAndroid;

  // Raised after every song load while the photos play as a slideshow, so the
  // transitions (which live above this folder) restart against the new song:
  // in the preview first, then in the template.
  engine::Event<> slideshowRestart;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override { engine::HandlerCount(v, "slideshowRestart", slideshowRestart); }
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  void Start() override;
  bool WantsUpdate() const override { return false; }

  // The host's song message: {"soundpath": ..., "lyrics": ...}.
  void GetSelectedMusic(const std::string& soundDetails);
  void GetSelectedMusicPath(const std::string& musicPath, const engine::NullableString& LyricContent);
  engine::Routine LoadMusicFromGivenPath(std::string path);
  // On the device `LyricPath` is the lyrics text itself; elsewhere a file's path.
  engine::Routine LoadLyricalData(engine::NullableString LyricPath);

  // Song files still being read, the ones already overtaken included.
  int songLoadsPending() const { return pending_; }

 private:
  uint64_t songLoads_ = 0;  // loads begun
  int pending_ = 0;
};

}  // namespace quib
