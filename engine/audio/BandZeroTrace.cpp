/*
 * Plays a clip through its own listener and voice in steps of 1 / fps, collecting band 0 and, on
 * request, the onset level after each step.
 */
#include "engine/audio/BandZeroTrace.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/OnsetLevel.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace engine {

BandZeroTrace BandZeroTrace::Of(const AudioClipPtr& clip, double fps, FftWindow window, bool withOnset) {
  if (!clip) throw std::invalid_argument("band 0 trace needs a clip");
  // Written as a negated range so that a NaN fps is rejected too.
  if (!(fps > 0.0 && fps <= kMaxFps)) throw std::invalid_argument("band 0 trace needs an fps above 0, up to 1000");
  AudioListener listener(clip->Format());
  auto voice = std::make_shared<AudioVoice>(clip->Format());
  voice->SetClip(clip);
  listener.Attach(voice);
  voice->Play();

  BandZeroTrace trace;
  trace.fps = fps;
  // Room for each step until the clip runs out, plus one spare: 10.01 s at 30 fps reserves 302.
  trace.band0.reserve(static_cast<size_t>(std::ceil(clip->Length() * fps)) + 1);
  std::vector<float> bands(AudioListener::kDefaultBands);
  const int onsetWindow = OnsetLevel::WindowFor(clip->Format().sampleRate);
  OnsetLevel onset(clip->Format().sampleRate, onsetWindow);
  std::vector<float> bins(withOnset ? static_cast<size_t>(onsetWindow / 2) : 0);
  if (withOnset) trace.onset.reserve(trace.band0.capacity());
  const double step = 1.0 / fps;
  // The check comes before the advance, so the step in which the clip ends is still recorded; a
  // clip with no frames never starts and gives an empty trace.
  while (voice->IsPlaying()) {
    listener.Advance(step);
    listener.GetSpectrumData(bands.data(), AudioListener::kDefaultBands, 0, window);
    trace.band0.push_back(bands[0]);
    if (!withOnset) continue;
    listener.GetRecentSpectrumData(bins.data(), static_cast<int>(bins.size()), onsetWindow, 0, window);
    trace.onset.push_back(onset.Next(bins, listener.Time()));
  }
  return trace;
}

}  // namespace engine
