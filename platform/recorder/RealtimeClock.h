#pragma once
// Wall time since the first time stamp it gave, for live capture: the first
// frame or audio block committed is at zero, later ones at the time they are
// committed. Safe to use from the drawing and the audio thread at once.

#include <chrono>
#include <mutex>
#include <optional>

#include "platform/recorder/RecordingClock.h"

namespace platform {

class RealtimeClock final : public RecordingClock {
 public:
  double FrameTime(int64_t frameIndex, int frameRate) override;
  double AudioTime(int64_t sampleIndex, int sampleRate) override;

 private:
  double Now();

  std::mutex mutex_;
  std::optional<std::chrono::steady_clock::time_point> start_;
};

}  // namespace platform
