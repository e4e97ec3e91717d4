/*
 * Both time queries ignore their index and rate and go through Now, so frames and audio share one
 * start time.
 */
#include "platform/recorder/RealtimeClock.h"

namespace platform {

double RealtimeClock::FrameTime(int64_t, int) { return Now(); }

double RealtimeClock::AudioTime(int64_t, int) { return Now(); }

double RealtimeClock::Now() {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (!start_) start_ = now;
  return std::chrono::duration<double>(now - *start_).count();
}

}  // namespace platform
