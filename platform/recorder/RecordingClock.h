#pragma once
// Where a recording's time stamps come from. The recorder asks its clock for
// the time of every frame and audio block as it is committed; the clock decides
// whether that is wall time (live capture) or a count (offline export).

#include <cstdint>

namespace platform {

class RecordingClock {
 public:
  virtual ~RecordingClock() = default;

  // Seconds since the recording started for the frame committed now;
  // frameIndex counts the frames committed before it.
  virtual double FrameTime(int64_t frameIndex, int frameRate) = 0;

  // Seconds for the first sample of the audio block committed now;
  // sampleIndex counts the sample frames committed before it.
  virtual double AudioTime(int64_t sampleIndex, int sampleRate) = 0;
};

}  // namespace platform
