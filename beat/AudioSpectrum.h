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

namespace quib {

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
  static float spectrumValue;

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
