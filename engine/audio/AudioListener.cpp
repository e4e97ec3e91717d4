/*
 * Turns elapsed time into sample frames and mixes the attached voices into two buffers, one with
 * fader gain for output and one without it for analysis. Advance and AdvanceFrames both end in
 * Mix, which sums the voices, hands the dry buffer to Record and then moves position_. Record
 * writes one ring per channel, all sharing the write index head_, and both spectrum methods read
 * those rings, so a spectrum reflects the audio up to the last recorded mix.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

int AudioListener::SpectrumWindowFor(int sampleRate) {
  // At 48000 Hz, 40 ms is 1920 samples, so 2048 stands; at 96000 Hz it is 3840, so the size
  // doubles to 4096.
  int size = 2048;
  while (size < sampleRate * 0.040) size *= 2;
  return size;
}

AudioListener::AudioListener(AudioFormat format, int spectrumWindow)
    : format_(format), analyser_(spectrumWindow > 0 ? spectrumWindow : SpectrumWindowFor(format.sampleRate)) {
  if (format_.sampleRate <= 0 || format_.channels <= 0) {
    throw std::invalid_argument("audio listener needs a positive sample rate and channel count");
  }
  history_.assign(static_cast<size_t>(format_.channels),
                  std::vector<float>(static_cast<size_t>(analyser_.WindowSize()), 0.0f));
}

AudioListener::~AudioListener() = default;

void AudioListener::Attach(const std::shared_ptr<AudioVoice>& voice) {
  if (!voice) return;
  if (!(voice->Format() == format_)) {
    throw std::invalid_argument("audio voice of " + std::to_string(voice->Format().channels) + " channels at " +
                                std::to_string(voice->Format().sampleRate) + " Hz cannot play on a listener of " +
                                std::to_string(format_.channels) + " channels at " +
                                std::to_string(format_.sampleRate) + " Hz");
  }
  // A voice held twice would be advanced and summed twice in each mix, so a repeated attach is
  // ignored.
  for (const auto& held : voices_) {
    if (held.lock() == voice) return;
  }
  voices_.push_back(voice);
}

void AudioListener::Detach(const AudioVoice& voice) {
  // Entries whose voice is already gone are dropped in the same pass.
  std::erase_if(voices_, [&](const std::weak_ptr<AudioVoice>& held) {
    const auto alive = held.lock();
    return !alive || alive.get() == &voice;
  });
}

int AudioListener::Advance(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, also returns here.
  if (!(seconds > 0.0)) return 0;
  clock_ += std::min(seconds, kMaxAdvanceSeconds);
  // Rounding the running total (not each step) keeps any mix of step sizes on
  // the same sample clock: 30 steps of 1/30 s at 48 kHz are exactly 48000.
  const auto target = static_cast<int64_t>(std::llround(clock_ * format_.sampleRate));
  // Fractions of a frame carry over in clock_: at 48 kHz, two steps of 0.00001 s bring 0 frames
  // and then 1.
  return Mix(static_cast<int>(std::max<int64_t>(target - position_, 0)));
}

int AudioListener::AdvanceFrames(int frames) {
  frames = std::clamp(frames, 0, static_cast<int>(kMaxAdvanceSeconds * format_.sampleRate));
  // clock_ must move along with position_, or a later Advance would find its target behind and mix
  // too few frames.
  clock_ += static_cast<double>(frames) / format_.sampleRate;
  return Mix(frames);
}

int AudioListener::Mix(int frames) {
  const size_t samples = static_cast<size_t>(frames) * format_.channels;
  // The buffers only grow, so outputSamples_ marks how much of output_ belongs to this mix.
  if (output_.size() < samples) output_.resize(samples);
  if (dry_.size() < samples) dry_.resize(samples);
  std::fill_n(output_.begin(), samples, 0.0f);
  std::fill_n(dry_.begin(), samples, 0.0f);
  outputSamples_ = samples;

  // Walk a snapshot: a tap may attach or detach voices meanwhile.
  snapshot_.clear();
  // The shared pointers in the snapshot keep each voice alive until the loop below is done.
  for (const auto& held : voices_) {
    if (auto voice = held.lock()) snapshot_.push_back(std::move(voice));
  }
  std::erase_if(voices_, [](const std::weak_ptr<AudioVoice>& held) { return held.expired(); });

  for (const auto& voice : snapshot_) {
    if (voice->Advance(frames) == 0) continue;
    const std::span<const float> block = voice->Block();
    const float gain = voice->Output() ? voice->Output()->Gain() : 1.0f;
    // Where a block is shorter than the request, the rest keeps its zero fill; a block must not
    // exceed frames * channels samples.
    for (size_t i = 0; i < block.size(); ++i) {
      dry_[i] += block[i];
      output_[i] += block[i] * gain;
    }
  }
  // Lets go of the voices at once, so the listener does not prolong their lives between mixes.
  snapshot_.clear();
  Record(frames);
  position_ += frames;
  return frames;
}

void AudioListener::Record(int frames) {
  const size_t window = static_cast<size_t>(analyser_.WindowSize());
  // Only the newest window of frames can survive in the ring: for 4800 frames and a window of
  // 2048, the first 2752 are skipped.
  const size_t kept = std::min(static_cast<size_t>(frames), window);
  const size_t first = static_cast<size_t>(frames) - kept;
  const size_t channels = static_cast<size_t>(format_.channels);
  for (size_t c = 0; c < channels; ++c) {
    std::vector<float>& ring = history_[c];
    size_t at = head_;
    for (size_t i = first; i < static_cast<size_t>(frames); ++i) {
      ring[at] = dry_[i * channels + c];
      if (++at == window) at = 0;
    }
  }
  // Moved once, after the channel loop, because each channel starts writing at the same head_.
  head_ = (head_ + kept) % window;
}

void AudioListener::GetSpectrumData(float* out, int bands, int channel, FftWindow window) {
  if (channel < 0 || channel >= format_.channels) {
    throw std::out_of_range("spectrum of channel " + std::to_string(channel) + ": the listener has " +
                            std::to_string(format_.channels));
  }
  if (!out) throw std::invalid_argument("spectrum needs a buffer to write into");
  const std::vector<float>& ring = history_[static_cast<size_t>(channel)];
  // head_ is the oldest sample, so the part from head_ to the end followed by the part before it
  // is in time order without a copy.
  const std::span<const float> older(ring.data() + head_, ring.size() - head_);
  const std::span<const float> newer(ring.data(), head_);
  analyser_.Analyse(older, newer, window, std::span<float>(out, static_cast<size_t>(std::max(bands, 0))));
}

void AudioListener::GetRecentSpectrumData(float* out, int bands, int samples, int channel, FftWindow window) {
  if (channel < 0 || channel >= format_.channels) {
    throw std::out_of_range("spectrum of channel " + std::to_string(channel) + ": the listener has " +
                            std::to_string(format_.channels));
  }
  if (!out) throw std::invalid_argument("spectrum needs a buffer to write into");
  if (samples > analyser_.WindowSize())
    throw std::invalid_argument("recent spectrum of " + std::to_string(samples) + " samples: the listener keeps " +
                                std::to_string(analyser_.WindowSize()));
  // The second analyser is kept between calls and rebuilt only when the requested size changes.
  if (!recent_ || recent_->WindowSize() != samples) recent_ = std::make_unique<SpectrumAnalyser>(samples);
  // The newest `samples` of the ring end just before head_.
  const std::vector<float>& ring = history_[static_cast<size_t>(channel)];
  const size_t n = static_cast<size_t>(samples), size = ring.size();
  // Adding size first keeps the unsigned difference from going below zero. With head_ 100, n 256
  // and size 2048, start is 1892, so older takes 156 samples and newer the 100 at the front.
  const size_t start = (head_ + size - n) % size;
  std::span<const float> older, newer;
  if (start + n <= size) {
    older = std::span<const float>(ring.data() + start, n);
  } else {
    older = std::span<const float>(ring.data() + start, size - start);
    newer = std::span<const float>(ring.data(), n - (size - start));
  }
  // A negative band count becomes 0 here instead of wrapping to a huge span length.
  recent_->Analyse(older, newer, window, std::span<float>(out, static_cast<size_t>(std::max(bands, 0))));
}

}  // namespace engine
