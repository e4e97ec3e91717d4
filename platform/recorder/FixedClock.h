#pragma once
// Time stamps by count: frame k at k / frameRate, audio by the samples
// committed. Offline export uses it, so no frame is ever dropped and the video
// comes out the same however slow the machine.

#include "platform/recorder/RecordingClock.h"

namespace platform {

class FixedClock final : public RecordingClock {
 public:
  double FrameTime(int64_t frameIndex, int frameRate) override;
  double AudioTime(int64_t sampleIndex, int sampleRate) override;
};

}  // namespace platform
