#pragma once
// The scene's beat analyser: every frame it takes the spectrum of what the
// listener hears and publishes band 0 times the scene's multiplier as the
// beat level that every effect reads. It also sets the song's volume for its
// scene (full in the editor, silence in an export set up to mute the song);
// the spectrum is taken before that fader, so a muted export keeps its beats.

#include <vector>

#include "engine/audio/AudioMixerAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Run.h"

namespace quib {

// The beat level of the current run, read and written as a plain float.
class BeatLevel {
 public:
  operator float() const { return Value(); }
  BeatLevel& operator=(float v) {
    Value() = v;
    return *this;
  }

 private:
  struct Store {
    float value = 0;
  };
  static float& Value() { return engine::Run::Current().State<Store>().value; }
};

class AudioSpectrum : public engine::Component {
  QUIB_COMPONENT(AudioSpectrum)

 public:
  static constexpr int kBands = 128;

  engine::AssetPtr<engine::AudioMixerAsset> masterMixer;
  std::vector<float> m_AudioSpectrum;
  float specturmMultipler = 0;
  bool shouldPlayAudio = false;
  engine::Ref<engine::AudioSource> audioSource;

  // The beat level; written only by an analyser's per-frame step.
  static inline BeatLevel spectrumValue;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // "musicVol" in dB: 0 is full volume, -80 silence.
  void SetSound(float value);

  // Whether the scene file gave the multiplier (a scene that leaves it out
  // silences every beat).
  bool multiplierGiven() const { return multiplierGiven_; }

 private:
  bool multiplierGiven_ = false;
};

}  // namespace quib
