#pragma once
// Band 0 of the listener's spectrum and the onset level, frame by frame, for a
// clip played once through a voice and a listener on a fixed step: exactly
// what the scene's analyser reads during an export, without a scene. For tools
// that print or plot a song's beat level (apply the scene's multiplier and
// threshold) and for the threshold suggested for a song.

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpectrumAnalyser.h"

#include <vector>

namespace engine {

struct BandZeroTrace {
  double fps = 30.0;
  // Element i is taken after i + 1 steps, with the window ending at
  // (i + 1) / fps seconds into the clip; the last element is the step in
  // which the clip ended.
  std::vector<float> band0;
  // The onset level (OnsetLevel) of the same frames; empty unless asked for.
  std::vector<float> onset;

  double TimeOf(size_t frame) const { return static_cast<double>(frame + 1) / fps; }

  static constexpr double kMaxFps = 1000.0;

  // Throws std::invalid_argument for a null clip or an fps outside (0, kMaxFps].
  static BandZeroTrace Of(const AudioClipPtr& clip, double fps = 30.0, FftWindow window = FftWindow::Hamming,
                          bool withOnset = false);
};

}  // namespace engine
