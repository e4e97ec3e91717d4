/*
 * Plays one clip in blocks: Advance copies the next samples out, applies mute and volume, moves
 * the position and hands the block to the taps. The other methods only set up what the next
 * Advance reads. They keep the rule that a playing voice has a clip with frames left, which
 * Advance relies on when it reads the clip without a null check.
 */
#include "engine/audio/AudioVoice.h"

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

void AudioVoice::SetClip(AudioClipPtr clip) {
  // Checked before anything changes, so a throw leaves the voice with its old clip, position and
  // playing state.
  if (clip && !(clip->Format() == format_)) {
    throw std::invalid_argument("audio clip '" + clip->Name() + "' is " + std::to_string(clip->Format().channels) +
                                " channels at " + std::to_string(clip->Format().sampleRate) +
                                " Hz; the voice plays " + std::to_string(format_.channels) + " channels at " +
                                std::to_string(format_.sampleRate) + " Hz");
  }
  clip_ = std::move(clip);
  Stop();
}

void AudioVoice::Play() {
  position_ = 0;
  playing_ = clip_ != nullptr && clip_->Samples() > 0;
}

void AudioVoice::Resume() {
  playing_ = clip_ != nullptr && position_ < clip_->Samples();
}

void AudioVoice::Pause() { playing_ = false; }

void AudioVoice::Stop() {
  playing_ = false;
  position_ = 0;
}

void AudioVoice::SetVolume(float volume) {
  // std::clamp would let a NaN through to every sample it scales, so the old volume stays instead.
  if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioVoice::SetTime(double seconds) {
  if (std::isnan(seconds)) return;
  // Clamped before the multiply so the rounded result fits int64_t: 1e12 s at 48000 Hz is 4.8e16
  // frames. In normal range, 1.5 s becomes 72000.
  const double frames = std::clamp(seconds, 0.0, 1e12) * format_.sampleRate;
  SetTimeSamples(static_cast<int64_t>(std::llround(frames)));
}

void AudioVoice::SetTimeSamples(int64_t frames) {
  const int64_t length = clip_ ? clip_->Samples() : 0;
  // The last position inside the clip: standing at its very end would mean
  // "finished", which only playing can reach.
  position_ = std::clamp<int64_t>(frames, 0, std::max<int64_t>(length - 1, 0));
}

AudioVoice::TapId AudioVoice::AddTap(Tap tap) {
  const TapId id = nextTapId_++;
  taps_.emplace_back(id, std::move(tap));
  return id;
}

void AudioVoice::RemoveTap(TapId id) {
  std::erase_if(taps_, [id](const auto& entry) { return entry.first == id; });
}

int AudioVoice::Advance(int frames) {
  blockSamples_ = 0;
  if (!playing_ || frames <= 0) return 0;
  const int64_t remaining = clip_->Samples() - position_;
  // With 100 frames left and 256 asked for, 100 are played; a stereo block then holds 200 floats,
  // and the voice ends up stopped at position 0.
  const int played = static_cast<int>(std::min<int64_t>(frames, remaining));
  const int channels = format_.channels;
  blockSamples_ = static_cast<size_t>(played) * channels;
  if (block_.size() < blockSamples_) block_.resize(blockSamples_);

  const float gain = muted_ ? 0.0f : volume_;
  clip_->Read(position_, played, block_.data());
  if (gain != 1.0f) {
    for (size_t i = 0; i < blockSamples_; ++i) block_[i] *= gain;
  }

  position_ += played;
  if (position_ >= clip_->Samples()) {
    playing_ = false;
    position_ = 0;
  }
  // A tap may pause or re-clip the voice; it still sees this block whole.
  const std::span<const float> block = Block();
  for (size_t i = 0; i < taps_.size(); ++i) taps_[i].second(block, format_);
  return played;
}

}  // namespace engine
