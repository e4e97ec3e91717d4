#pragma once
// A sound on a scene object: the clip it plays, its playing state, mute and
// volume, and the mixer group it plays through. The run's audio system
// advances every enabled source on unscaled time before the per-frame steps,
// so a source keeps playing while the game's time scale is 0.

#include <memory>

#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioMixerAsset.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  QUIB_COMPONENT(AudioSource)

 public:
  AudioSource();
  ~AudioSource() override;

  AssetPtr<AudioClipAsset> clip;
  AssetPtr<AudioMixerAsset> outputAudioMixerGroup;
  bool playOnAwake = true;
  bool loop = false;
  bool mute = false;
  float volume = 1;

  void Fields(FieldVisitor& v) override;
  // The clip's name, whether it plays and where, for the inspector.
  void RuntimeState(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Sound); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // From the start of the clip, also when already playing.
  void Play();
  void Pause();
  // From where it stands after a pause.
  void UnPause();
  void Stop();
  // False once the clip has played to its end (unless looping).
  bool isPlaying() const;
  float time() const;
  void set_time(float seconds);

  // The audio system's step: pushes clip, mute, volume and output to the
  // voice, and after the listener advanced, starts a looping clip again.
  void BeforeAdvance();
  void AfterAdvance();
  // Whether its voice is in the audio system's mix.
  bool attached() const { return registered_; }

  const std::shared_ptr<AudioVoice>& voice() const { return voice_; }
  // A voice in the listener's format; drops the old one's state.
  void UseFormat(const AudioFormat& format);

 private:
  void SyncClip();

  std::shared_ptr<AudioVoice> voice_;
  bool wasPlaying_ = false;
  bool registered_ = false;
  bool awakePlayed_ = false;
};

}  // namespace engine
