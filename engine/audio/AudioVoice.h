#pragma once
// One playing sound: a clip, a play position and the playing, mute and volume
// state the system drives through an audio source. The listener advances every
// voice attached to it by the same number of sample frames each frame, so all
// voices stay on one audio clock that runs on unscaled time.
//
// Taps see exactly the samples the voice played in each advance, after its own
// volume and mute but before any mixer fader: the recorder's audio input
// records the song even while the export mutes it through the mixer. A tap
// runs inside the advance, on the engine's thread; its span lives only for
// the call.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class AudioMixer;

class AudioVoice {
 public:
  using Tap = std::function<void(std::span<const float> interleaved, const AudioFormat& format)>;
  using TapId = int;

  explicit AudioVoice(AudioFormat format = {}) : format_(format) {}

  const AudioFormat& Format() const { return format_; }

  // Stops the voice and puts it at the start of the new clip (null: no clip).
  // Throws std::invalid_argument for a clip in another format.
  void SetClip(AudioClipPtr clip);
  const AudioClipPtr& Clip() const { return clip_; }

  // Plays from the start of the clip, also when already playing.
  void Play();
  // Plays from where the voice stands: after a pause, or a time set while
  // stopped. Keeps going when already playing.
  void Resume();
  void Pause();
  // Not playing, back at the start.
  void Stop();
  // False without a clip, when paused or stopped, and once the clip has
  // played to its end (which also puts the voice back at the start).
  bool IsPlaying() const { return playing_; }

  void SetMute(bool mute) { muted_ = mute; }
  bool IsMuted() const { return muted_; }
  // 0 to 1, clamped.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

  // Play position in seconds and in sample frames; set values are clamped to
  // the clip (0 without one).
  double Time() const { return static_cast<double>(position_) / format_.sampleRate; }
  void SetTime(double seconds);
  int64_t TimeSamples() const { return position_; }
  void SetTimeSamples(int64_t frames);

  // The mixer group this voice plays through; null sends it straight to the
  // listener.
  void SetOutput(std::shared_ptr<AudioMixer> mixer) { output_ = std::move(mixer); }
  const std::shared_ptr<AudioMixer>& Output() const { return output_; }

  TapId AddTap(Tap tap);
  void RemoveTap(TapId id);

  // Plays up to `frames` sample frames: returns how many were played (fewer
  // when the clip ends, 0 when not playing) and leaves them in Block(). Called
  // by the listener; call it yourself only for a voice no listener holds.
  int Advance(int frames);
  std::span<const float> Block() const { return {block_.data(), blockSamples_}; }

 private:
  AudioFormat format_;
  AudioClipPtr clip_;
  int64_t position_ = 0;
  bool playing_ = false;
  bool muted_ = false;
  float volume_ = 1.0f;
  std::shared_ptr<AudioMixer> output_;

  std::vector<std::pair<TapId, Tap>> taps_;
  TapId nextTapId_ = 1;

  std::vector<float> block_;
  size_t blockSamples_ = 0;
};

}  // namespace engine
