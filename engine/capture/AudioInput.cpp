/*
 * Taps a source's voice from construction to destruction, passing blocks to the sink up to the
 * cap.
 */
#include "engine/capture/AudioInput.h"

#include <algorithm>

namespace engine {

AudioInput::AudioInput(AudioSource& source, Sink sink, int64_t maxFrames)
    : voice_(source.voice()), sink_(std::move(sink)), max_(maxFrames) {
  tap_ = voice_->AddTap([this](std::span<const float> s, const AudioFormat& f) {
    int64_t frames = static_cast<int64_t>(s.size()) / f.channels;
    // With a cap of 100 and 90 taken, a block of 64 passes 10.
    if (max_ >= 0) frames = std::min(frames, max_ - taken_);
    if (frames <= 0) return;
    sink_(s.first(static_cast<size_t>(frames * f.channels)));
    taken_ += frames;
  });
}

AudioInput::~AudioInput() { voice_->RemoveTap(tap_); }

}  // namespace engine
