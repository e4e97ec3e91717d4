#pragma once
// What the scene hears. Each frame the engine advances the listener by the
// frame's unscaled time; the listener turns that into sample frames on one
// audio clock, advances every attached voice by them and mixes the result:
// through each voice's mixer fader into the output (what is played aloud),
// and without the faders into the history the spectrum is taken from, so the
// beat analysis hears the song even while a mixer silences it.
//
// The spectrum always covers the window of samples that ends at the listener's
// current position, so it depends only on how far the audio has played, not
// on how the time was cut into frames (fixed step or wall clock).

#include "engine/audio/AudioFormat.h"
#include "engine/audio/SpectrumAnalyser.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class AudioVoice;

class AudioListener {
 public:
  static constexpr int kDefaultBands = 128;
  // A longer advance (a stalled wall clock) is cut to this.
  static constexpr double kMaxAdvanceSeconds = 60.0;

  // `spectrumWindow` 0 picks SpectrumWindowFor(format.sampleRate).
  explicit AudioListener(AudioFormat format = {}, int spectrumWindow = 0);
  ~AudioListener();
  AudioListener(const AudioListener&) = delete;
  AudioListener& operator=(const AudioListener&) = delete;

  // At least 2048 samples, and a power of two covering 40 ms or more, so band 0
  // holds a few cycles of a 50 Hz kick and does not flicker with its phase.
  static int SpectrumWindowFor(int sampleRate);

  const AudioFormat& Format() const { return format_; }
  int SpectrumWindow() const { return analyser_.WindowSize(); }

  // Voices are held weakly: a voice whose owner is gone simply drops out.
  // Throws std::invalid_argument for a voice of another format.
  void Attach(const std::shared_ptr<AudioVoice>& voice);
  void Detach(const AudioVoice& voice);

  // Moves the audio clock on by `seconds` (negative or NaN: not at all) and
  // mixes the sample frames that brings; returns their number.
  int Advance(double seconds);
  // The same by an exact number of sample frames.
  int AdvanceFrames(int frames);

  // Sample frames heard since the start, and the same in seconds.
  int64_t Position() const { return position_; }
  double Time() const { return static_cast<double>(position_) / format_.sampleRate; }

  // The last advance's mix after the mixer faders, interleaved.
  std::span<const float> Output() const { return {output_.data(), outputSamples_}; }

  // The magnitude spectrum of `channel` of the pre-fader mix over the window
  // ending at Position(), into `bands` bands of equal width from 0 Hz to half
  // the sample rate (scale: SpectrumAnalyser). Silence before anything played.
  // Throws std::out_of_range for a channel the listener does not have and
  // std::invalid_argument for a band count outside 1..SpectrumWindow()/2.
  void GetSpectrumData(float* out, int bands = kDefaultBands, int channel = 0,
                       FftWindow window = FftWindow::Hamming);
  // The same over only the newest `samples` (a power of two from 256 up to
  // SpectrumWindow()): quicker to follow an onset, coarser in frequency.
  void GetRecentSpectrumData(float* out, int bands, int samples, int channel = 0,
                             FftWindow window = FftWindow::Hamming);

 private:
  int Mix(int frames);
  void Record(int frames);

  AudioFormat format_;
  SpectrumAnalyser analyser_;
  std::unique_ptr<SpectrumAnalyser> recent_;
  std::vector<std::weak_ptr<AudioVoice>> voices_;
  std::vector<std::shared_ptr<AudioVoice>> snapshot_;
  double clock_ = 0.0;
  int64_t position_ = 0;

  std::vector<float> output_;
  size_t outputSamples_ = 0;
  std::vector<float> dry_;

  // Per channel, the last SpectrumWindow() pre-fader samples; head_ is where
  // the next sample goes, which makes it the oldest one kept.
  std::vector<std::vector<float>> history_;
  size_t head_ = 0;
};

}  // namespace engine
