#pragma once
// A recorder's sound input: the samples one audio source plays, as it plays
// them, before the mixer's fader, so a muted export still records the song.
// A cap on the samples taken keeps the sound the length of the picture.

#include <functional>
#include <span>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

class AudioInput {
 public:
  using Sink = std::function<void(std::span<const float> interleaved)>;
  // `maxFrames` < 0: no cap.
  AudioInput(AudioSource& source, Sink sink, int64_t maxFrames = -1);
  ~AudioInput();
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;

  int64_t framesTaken() const { return taken_; }

 private:
  std::shared_ptr<AudioVoice> voice_;
  AudioVoice::TapId tap_ = 0;
  Sink sink_;
  int64_t max_;
  int64_t taken_ = 0;
};

}  // namespace engine
