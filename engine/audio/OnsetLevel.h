#pragma once
// How sharply the low end of the song rose just now: positive spectral flux
// over the kick and bass bands, divided by the song's recent low-end loudness.
// A held bass note or a sustained chord gives nothing (no rise), a kick gives
// a short peak, and one threshold serves quiet and loud songs alike because
// the loudness is divided out. docs/audio.md gives the formula and its tuning.
//
// Fed once a frame with the FFT bins of the newest WindowFor(rate) samples
// (GetRecentSpectrumData with one band a bin) and the listener's audio
// time; the result depends on the audio played, not on how time was cut into
// frames.

#include <span>
#include <vector>

namespace engine {

class OnsetLevel {
 public:
  // Bins from just above DC up to this frequency: kick bodies and bass notes,
  // but not the guitars, voices and snares above them.
  static constexpr double kTopHz = 140.0;
  // Bins are summed into bands about this wide before the flux.
  static constexpr double kBandHz = 94.0;
  // The spectrum window: about 21 ms, half the band level's, so a kick
  // registers about 10 ms sooner; a 50 Hz kick still fits one cycle.
  static constexpr double kWindowSeconds = 0.021;
  static int WindowFor(int sampleRate);
  // Time constant of the loudness the flux is divided by.
  static constexpr double kLoudnessSeconds = 1.5;
  // A rise is measured against the lowest value each bin had this long ago or
  // less (at least the previous frame), so at 60 fps a kick that rises over
  // two frames counts as fully as it does at 30 fps.
  static constexpr double kLookbackSeconds = 0.040;
  // Brings a kick over a quiet bar to 50-150, so thresholds of 5-50 work.
  static constexpr float kScale = 10.0f;
  // Loudness below this (summed bin magnitudes, about -60 dBFS) counts as this:
  // near-silence is not blown up into onsets.
  static constexpr float kLoudnessFloor = 0.05f;

  // `window`: the spectrum window in samples, so bin k is k * sampleRate / window Hz.
  OnsetLevel(int sampleRate, int window);

  // Bins Next reads (from DC, bins[0]).
  int Bins() const { return bins_; }

  // The level for the spectrum taken at `audioTime` seconds. A time that has
  // not moved on (nothing new played) returns the previous level unchanged.
  float Next(std::span<const float> bins, double audioTime);

  void Reset();

 private:
  struct Past {
    double time = 0;
    std::vector<float> bands;
  };
  int bins_;
  int binsPerBand_;
  std::vector<float> now_;
  std::vector<Past> past_;  // ring, newest at newest_
  size_t newest_ = 0;
  size_t count_ = 0;
  float loudness_ = 0;
  float level_ = 0;
};

}  // namespace engine
