#include "engine/audio/OnsetLevel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
// Enough past frames for the lookback at up to 200 frames a second.
constexpr size_t kPastFrames = 8;
}  // namespace

int OnsetLevel::WindowFor(int sampleRate) {
  int size = 256;
  while (size < sampleRate * kWindowSeconds) size *= 2;
  return size;
}

OnsetLevel::OnsetLevel(int sampleRate, int window) {
  if (sampleRate <= 0 || window < 4) throw std::invalid_argument("onset level needs a sample rate and a window");
  const double binHz = static_cast<double>(sampleRate) / window;
  bins_ = std::clamp(static_cast<int>(std::floor(kTopHz / binHz)) + 1, 2, window / 2);
  binsPerBand_ = std::max(1, static_cast<int>(std::lround(kBandHz / binHz)));
  const int bands = (bins_ - 1 + binsPerBand_ - 1) / binsPerBand_;
  past_.assign(kPastFrames, Past{0, std::vector<float>(static_cast<size_t>(bands), 0.0f)});
  now_.assign(static_cast<size_t>(bands), 0.0f);
}

void OnsetLevel::Reset() {
  count_ = 0;
  loudness_ = 0;
  level_ = 0;
}

float OnsetLevel::Next(std::span<const float> bins, double audioTime) {
  if (bins.size() < static_cast<size_t>(bins_)) throw std::invalid_argument("onset level needs more spectrum bins");
  if (count_ > 0 && !(audioTime > past_[newest_].time)) return level_;

  // Bins are summed into bands first: a kick's falling pitch or a bass
  // sliding between neighbouring bins moves energy without adding any.
  float sum = 0;
  for (size_t b = 0; b < now_.size(); ++b) {
    float band = 0;
    for (int k = 1 + static_cast<int>(b) * binsPerBand_, end = std::min(k + binsPerBand_, bins_); k < end; ++k)
      band += bins[static_cast<size_t>(k)];
    now_[b] = band;
    sum += band;
  }
  float flux = 0;
  if (count_ > 0) {
    for (size_t b = 0; b < now_.size(); ++b) {
      float before = past_[newest_].bands[b];
      for (size_t i = 1; i < count_; ++i) {
        const Past& p = past_[(newest_ + kPastFrames - i) % kPastFrames];
        if (audioTime - p.time > kLookbackSeconds + 1e-9) break;
        before = std::min(before, p.bands[b]);
      }
      flux += std::max(now_[b] - before, 0.0f);
    }
  }
  level_ = kScale * flux / std::max(loudness_, kLoudnessFloor);

  // The loudness follows the song after this frame's level is taken, so a
  // kick is measured against what came before it.
  if (count_ == 0) {
    loudness_ = sum;
  } else {
    const double step = audioTime - past_[newest_].time;
    loudness_ += static_cast<float>(1.0 - std::exp(-step / kLoudnessSeconds)) * (sum - loudness_);
  }
  newest_ = (newest_ + 1) % kPastFrames;
  past_[newest_].time = audioTime;
  past_[newest_].bands = now_;
  count_ = std::min(count_ + 1, kPastFrames);
  return level_;
}

}  // namespace engine
