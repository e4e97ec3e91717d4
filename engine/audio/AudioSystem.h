#pragma once
// The run's sound: one listener for the whole run, stepped on the engine's
// Audio phase (before the per-frame steps) by the frame's unscaled time, so
// the spectrum an analyser reads in its Update covers this frame's audio.
// One per engine; the front end makes it beside the render system.

#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine, AudioFormat format = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem* Current();
  // The format songs are decoded into: the live system's, else the default.
  static AudioFormat OutputFormat();

  AudioListener& listener() { return listener_; }

  // A source's voice joins the listener's mix while the source is enabled;
  // the frame's step advances the enabled sources (from the frame index).
  void Attach(AudioSource* source);
  void Detach(AudioSource* source);

  // One frame's audio: the Audio phase calls it.
  void Step(double unscaledSeconds);

 private:
  Engine& engine_;
  AudioListener listener_;
  std::vector<AudioSource*> stepped_;  // this step's sources, kept to spare an allocation a frame
  int systemToken_ = 0;
};

}  // namespace engine
