#include "beat/AudioSpectrum.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioSystem.h"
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
  if (level == LevelKind::onset) {
    UpdateOnset();
    return;
  }
  if (auto* audio = engine::AudioSystem::Current(); audio && !m_AudioSpectrum.empty())
    audio->listener().GetSpectrumData(m_AudioSpectrum.data(), static_cast<int>(m_AudioSpectrum.size()), 0,
                                      engine::FftWindow::Hamming);
  if (!m_AudioSpectrum.empty()) spectrumValue = m_AudioSpectrum[0] * specturmMultipler;
}

void AudioSpectrum::UpdateOnset() {
  auto* audio = engine::AudioSystem::Current();
  if (!audio || m_AudioSpectrum.empty()) return;
  engine::AudioListener& listener = audio->listener();
  const int bins = listener.SpectrumWindow() / 2;
  if (!onset_) {
    onset_ = std::make_unique<engine::OnsetLevel>(listener.Format().sampleRate, listener.SpectrumWindow());
    bins_.assign(static_cast<size_t>(bins), 0.0f);
  }
  // One transform gives every bin; the bands are regrouped from them, so the
  // buffer still holds the 128 bands.
  listener.GetSpectrumData(bins_.data(), bins, 0, engine::FftWindow::Hamming);
  const size_t bands = m_AudioSpectrum.size();
  for (size_t b = 0; b < bands; ++b) {
    float power = 0;
    for (size_t k = b * bins / bands, end = (b + 1) * bins / bands; k < end; ++k) power += bins_[k] * bins_[k];
    m_AudioSpectrum[b] = std::sqrt(power);
  }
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

void AudioSpectrum::SetSound(float value) {
  // An unknown parameter name leaves the volume alone, silently.
  if (masterMixer) masterMixer->SetFloat("musicVol", value);
}

}  // namespace quib
