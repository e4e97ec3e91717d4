/*
 * Holds a decoded song and runs one background analysis of it that yields a threshold bias and a
 * beat list together. StartBeatSuggestion launches the worker and keeps its shared future;
 * SuggestedBias and Beats poll that future through Ready, while WaitForSuggestedBias blocks on it.
 */
#include "engine/audio/AudioClipAsset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/BandZeroTrace.h"
#include "engine/audio/BeatPulse.h"
#include "engine/audio/BeatThreshold.h"

namespace engine {

AudioClipAsset::AudioClipAsset(AudioClipPtr decoded) : clip(std::move(decoded)) {
  if (clip) name = clip->Name();
}

std::shared_ptr<AudioClipAsset> AudioClipAsset::FromFile(const std::string& fullPath) {
  return std::make_shared<AudioClipAsset>(AudioClip::Load(fullPath, AudioSystem::OutputFormat()));
}

bool AudioClipAsset::IsSongPath(const std::string& path) {
  static constexpr std::array<const char*, 7> kExtensions = {".wav", ".mp3", ".ogg", ".opus", ".flac", ".m4a", ".aac"};
  std::string ext = std::filesystem::path(path).extension().string();
  // Lower-casing lets "Demo.MP3" match ".mp3"; the unsigned char parameter matters because tolower
  // is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

void AudioClipAsset::StartBeatSuggestion() {
  // A valid future means the work has started, finished or not, so it is launched at most once per
  // asset.
  if (suggestion_.valid() || !clip) return;
  // The worker holds the clip itself, so the asset may go first.
  suggestion_ = std::async(std::launch::async, [song = clip]() {
                  Analysis a;
                  const auto trace = BandZeroTrace::Of(song, 30.0, FftWindow::Hamming, true);
                  if (const auto s = SuggestThreshold(trace.onset, trace.fps)) a.bias = s->bias;
                  a.beats = TrackBeats(*song).beats;
                  return a;
                }).share();
}

const AudioClipAsset::Analysis* AudioClipAsset::Ready() const {
  // valid() must come first, since waiting on an empty future is undefined; the zero timeout only
  // polls.
  if (!suggestion_.valid() || suggestion_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return nullptr;
  return &suggestion_.get();
}

std::optional<float> AudioClipAsset::SuggestedBias() const {
  const Analysis* a = Ready();
  return a ? a->bias : std::nullopt;
}

const std::vector<double>* AudioClipAsset::Beats() const {
  const Analysis* a = Ready();
  return a ? &a->beats : nullptr;
}

std::optional<float> AudioClipAsset::WaitForSuggestedBias() {
  StartBeatSuggestion();
  // Still invalid here only when there is no clip to analyse.
  return suggestion_.valid() ? suggestion_.get().bias : std::nullopt;
}

}  // namespace engine
