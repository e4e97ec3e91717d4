#pragma once
// The one PCM layout the audio layer works in: interleaved 32-bit float at a
// fixed rate and channel count (clips store it as 16-bit and read it back as
// float). Clips are decoded straight into the output format so that playing,
// mixing and recording never resample.

namespace engine {

struct AudioFormat {
  int sampleRate = 48000;
  int channels = 2;

  bool operator==(const AudioFormat&) const = default;
};

}  // namespace engine
