/*
 * Keeps one decibel fader and the linear gain derived from it in step. Names registered through
 * ExposeVolume all reach that same fader.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::ExposeVolume(std::string name) {
  if (!IsVolumeName(name)) volumeNames_.push_back(std::move(name));
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  if (!IsVolumeName(name) || std::isnan(value)) return false;
  SetVolumeDb(value);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  if (!IsVolumeName(name)) return false;
  value = volumeDb_;
  return true;
}

void AudioMixer::SetVolumeDb(float db) {
  if (std::isnan(db)) return;
  volumeDb_ = std::clamp(db, kSilenceDb, kMaxDb);
  // 20 dB is a factor of 10, so -20 dB gives 0.1; the bottom gives exactly 0 rather than 0.0001.
  gain_ = volumeDb_ <= kSilenceDb ? 0.0f : std::pow(10.0f, volumeDb_ / 20.0f);
}

bool AudioMixer::IsVolumeName(std::string_view name) const {
  return std::find(volumeNames_.begin(), volumeNames_.end(), name) != volumeNames_.end();
}

}  // namespace engine
