/*
 * Turns a count into seconds, dividing as double: frame 45 at rate 30 gives 1.5.
 */
#include "platform/recorder/FixedClock.h"

namespace platform {

double FixedClock::FrameTime(int64_t frameIndex, int frameRate) { return static_cast<double>(frameIndex) / frameRate; }

double FixedClock::AudioTime(int64_t sampleIndex, int sampleRate) {
  return static_cast<double>(sampleIndex) / sampleRate;
}

}  // namespace platform
