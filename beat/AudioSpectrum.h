#pragma once
// The scene's beat analyser: every frame it takes the spectrum of what the
// listener hears and publishes the beat level that every effect reads: band 0
// times the scene's multiplier, or (level "onset") how sharply the song's low
// end just rose, with its loudness divided out (engine/audio/OnsetLevel.h).
// With the onset level it also publishes the threshold suggested for the
// song, once ready, for effects set to take it. The pulse level (level
// "pulse") is high for a moment from each of the song's beats, tracked once
// over the whole clip, and 0 until they are known. It also sets the song's volume for its
// scene (full in the editor, silence in an export set up to mute the song);
// the spectrum is taken before that fader, so a muted export keeps its beats.

#include <memory>
#include <vector>

#include "engine/audio/AudioMixerAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OnsetLevel.h"
#include "engine/core/Component.h"
#include "engine/core/Run.h"

namespace quib {

// A float kept in the current run, read and written as a plain float; each
// tag is its own value.
template <class Tag>
class RunFloat {
 public:
  operator float() const { return Value(); }
  RunFloat& operator=(float v) {
    Value() = v;
    return *this;
  }

 private:
  struct Store {
    float value = 0;
  };
  static float& Value() { return engine::Run::Current().template State<Store>().value; }
};
using BeatLevel = RunFloat<struct BeatLevelTag>;

// What the analyser publishes as the beat level.
enum class LevelKind { band = 0, onset = 1, pulse = 2 };

class AudioSpectrum : public engine::Component {
  QUIB_COMPONENT(AudioSpectrum)

 public:
  static constexpr int kBands = 128;

  engine::AssetPtr<engine::AudioMixerAsset> masterMixer;
  std::vector<float> m_AudioSpectrum;
  float specturmMultipler = 0;
  bool shouldPlayAudio = false;
  engine::Ref<engine::AudioSource> audioSource;
  // Band 0 (the default, which stored scenes mean), the onset level, or the
  // pulse on the song's beats found ahead (engine/audio/BeatPulse.h); the
  // multiplier applies to band 0 only, the others have their own scale.
  LevelKind level = LevelKind::band;

  // The beat level; written only by an analyser's per-frame step.
  static inline BeatLevel spectrumValue;
  // The threshold suggested for the playing song's onset level; 0 while there
  // is none (band level, not ready yet, a song too short to judge).
  static inline RunFloat<struct SuggestedBiasTag> suggestedBias;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // "musicVol" in dB: 0 is full volume, -80 silence.
  void SetSound(float value);

  // Whether the scene file gave the multiplier (a scene that leaves it out
  // silences every beat).
  bool multiplierGiven() const { return multiplierGiven_; }

 private:
  void UpdateOnset();
  void UpdatePulse();

  bool multiplierGiven_ = false;
  std::vector<float> bins_;
  std::unique_ptr<engine::OnsetLevel> onset_;
  const engine::AudioClipAsset* onsetClip_ = nullptr;  // the song the onset level has heard
};

}  // namespace quib

template <>
struct engine::EnumTraits<quib::LevelKind> {
  static EnumNames Names() {
    static const char* const names[] = {"band", "onset", "pulse"};
    return {names, 3};
  }
};
