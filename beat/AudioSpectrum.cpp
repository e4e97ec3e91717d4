#include "beat/AudioSpectrum.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/BeatPulse.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/LoggerHelper.h"

namespace quib {

namespace {
constexpr int kEditorScene = 1;
constexpr int kExportScene = 2;
}  // namespace

void AudioSpectrum::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "masterMixer", masterMixer);
  // A file reader leaves an absent member's field untouched. While the field
  // still holds its default +0, offering -0 first tells "left out" (still -0)
  // from "given" (overwritten); writers and getters see a value equal to 0
  // and are then handed the real field.
  if (!multiplierGiven_ && std::bit_cast<uint32_t>(specturmMultipler) == 0u) {
    float probe = -0.0f;
    engine::Field(v, "specturmMultipler", probe);
    if (std::bit_cast<uint32_t>(probe) != std::bit_cast<uint32_t>(-0.0f)) {
      specturmMultipler = probe;
      multiplierGiven_ = true;
    } else {
      engine::Field(v, "specturmMultipler", specturmMultipler);
    }
  } else {
    engine::Field(v, "specturmMultipler", specturmMultipler);
    multiplierGiven_ = true;
  }
  engine::Field(v, "shouldPlayAudio", shouldPlayAudio);
  engine::Field(v, "audioSource", audioSource);
  engine::Field(v, "level", level);
}

void AudioSpectrum::Start() {
  audioSource = GetComponent<engine::AudioSource>();
  m_AudioSpectrum.assign(kBands, 0.0f);
  if (level == LevelKind::band && !multiplierGiven_ && specturmMultipler == 0)
    engine::Log::Write("AudioSpectrum on '" + gameObject().name +
                       "': the scene sets no specturmMultipler, so the beat level stays 0 and no effect beats");
  const int scene = engine::Engine::Get().activeSceneIndex();
  if (scene == kEditorScene) {
    SetSound(0);
  } else if (scene == kExportScene && !shouldPlayAudio) {
    PrintLog(std::string("audio set to ") + (shouldPlayAudio ? "True" : "False"));
    SetSound(-80);
  }
}

void AudioSpectrum::Update() {
  if (auto* audio = engine::AudioSystem::Current(); audio && !m_AudioSpectrum.empty())
    audio->listener().GetSpectrumData(m_AudioSpectrum.data(), static_cast<int>(m_AudioSpectrum.size()), 0,
                                      engine::FftWindow::Hamming);
  if (level == LevelKind::onset) {
    UpdateOnset();
    return;
  }
  if (level == LevelKind::pulse) {
    UpdatePulse();
    return;
  }
  if (!m_AudioSpectrum.empty()) spectrumValue = m_AudioSpectrum[0] * specturmMultipler;
}

void AudioSpectrum::UpdateOnset() {
  auto* audio = engine::AudioSystem::Current();
  if (!audio || m_AudioSpectrum.empty()) return;
  engine::AudioListener& listener = audio->listener();
  const int rate = listener.Format().sampleRate;
  if (!onset_) {
    onset_ = std::make_unique<engine::OnsetLevel>(rate, engine::OnsetLevel::WindowFor(rate));
    bins_.assign(static_cast<size_t>(engine::OnsetLevel::WindowFor(rate) / 2), 0.0f);
  }
  // A shorter window than the bands' follows a kick sooner; one band a bin.
  listener.GetRecentSpectrumData(bins_.data(), static_cast<int>(bins_.size()), engine::OnsetLevel::WindowFor(rate), 0,
                                 engine::FftWindow::Hamming);
  const engine::AudioSource* source = audioSource.Get();
  const engine::AudioClipAsset* clip = source && source->clip ? source->clip.get() : nullptr;
  // A new song starts from its own loudness, not the last song's.
  if (clip != onsetClip_) {
    onset_->Reset();
    onsetClip_ = clip;
  }
  spectrumValue = onset_->Next(bins_, listener.Time());
  const auto suggested = clip ? clip->SuggestedBias() : std::nullopt;
  suggestedBias = suggested.value_or(0.0f);
}

void AudioSpectrum::UpdatePulse() {
  const engine::AudioSource* source = audioSource.Get();
  engine::AudioClipAsset* clip = source && source->clip ? source->clip.get() : nullptr;
  // A song whose loader did not start its analysis gets it now (once); its
  // beats arrive a moment later and the level is 0 until then.
  if (clip) clip->StartBeatSuggestion();
  const std::vector<double>* beats = clip && source->isPlaying() ? clip->Beats() : nullptr;
  // Its scale is fixed, so there is nothing to suggest: effects keep their own threshold.
  suggestedBias = 0.0f;
  spectrumValue = beats ? engine::PulseLevel::At(*beats, source->time()) : 0.0f;
}

void AudioSpectrum::SetSound(float value) {
  // An unknown parameter name leaves the volume alone, silently.
  if (masterMixer) masterMixer->SetFloat("musicVol", value);
}

}  // namespace quib
