#pragma once
// The editor scene's song: loads the file the user chose into the song
// source, plays it, restarts the lyrics of the template on show and records
// song and lyrics in the selection state for the export.

#include <string>

#include "engine/core/Component.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"

namespace quib {

class AudioHelperMain : public engine::Component {
  QUIB_COMPONENT(AudioHelperMain)

 public:
  static engine::Ref<AudioHelperMain> instance;

  engine::AssetPtr<engine::AudioClipAsset> audioClip;
  engine::AssetPtr<engine::AudioClipAsset> audioClip1;
  // Every part of the editor starts, pauses, mutes and asks about the song here.
  engine::Ref<engine::AudioSource> audioSourceAndroid;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { instance = this; }
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace quib
