#pragma once
// The song's beats, found once over the whole decoded clip, and a level that
// pulses on them. A song is decoded before it plays, so its future is known:
// the onset envelope is taken with a centred window (no frame latency), the
// tempo from its autocorrelation, and the beats by dynamic programming over
// it (a beat on a strong onset, beats a steady period apart), so the level
// rises on the pulse even where the kick is syncopated and stays low between
// beats however dense the low end. docs/audio.md, "The pulse level".

#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct BeatGrid {
  std::vector<double> beats;  // seconds into the clip, ascending
  double periodSeconds = 0;   // 0 when the song has no steady pulse
};

// Nothing for silence, a clip under a few seconds, or one without a pulse.
BeatGrid TrackBeats(const AudioClip& clip);

// The onset envelopes TrackBeats works from: frames `hopSeconds` apart, frame
// i centred on i * hopSeconds, each scaled to unit deviation over the song.
struct OnsetEnvelope {
  double hopSeconds = 0;
  std::vector<float> high;  // rises of the log high-frequency content
  std::vector<float> low;   // rises of the log low end (kick, bass)
};
OnsetEnvelope OnsetEnvelopeOf(const AudioClip& clip);

class PulseLevel {
 public:
  // Held this long from each beat, then down to 0 over kFallSeconds: every
  // threshold below kPeak gives one rising crossing per beat at 25 fps and
  // up, and the fall follows within 100 ms.
  static constexpr double kHoldSeconds = 0.040;
  static constexpr double kFallSeconds = 0.020;
  static constexpr float kPeak = 100.0f;

  // The level at `seconds` into the song.
  static float At(std::span<const double> beats, double seconds);
};

}  // namespace engine
