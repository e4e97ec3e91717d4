#pragma once
// The magnitude spectrum of one window of samples, grouped into bands of equal
// width from 0 Hz to half the sample rate, on FFTW single precision. The plan
// and its buffers are made once; each analysis only fills them.
//
// Scale: a band reads kBandGain times the peak amplitude of the sine that
// carries the same power as the band, so a steady sine of amplitude A inside a
// band reads kBandGain * A whatever the window kind or length. See
// docs/audio.md for why the gain is what it is.

#include <array>
#include <span>
#include <vector>

struct fftwf_plan_s;

namespace engine {

enum class FftWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

class SpectrumAnalyser {
 public:
  // A band reads 1 at an amplitude of 1/40 (-32 dBFS).
  static constexpr float kBandGain = 40.0f;

  // `windowSize`: samples per analysis, a power of two from 256.
  explicit SpectrumAnalyser(int windowSize);
  ~SpectrumAnalyser();
  SpectrumAnalyser(const SpectrumAnalyser&) = delete;
  SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

  int WindowSize() const { return size_; }

  // Analyses older + newer (oldest sample first, together WindowSize() samples:
  // the two halves of a ring buffer) into out.size() bands, 1 to
  // WindowSize() / 2 of them. Throws std::invalid_argument otherwise.
  void Analyse(std::span<const float> older, std::span<const float> newer, FftWindow window,
               std::span<float> out);

 private:
  struct Table {
    std::vector<float> coefficients;
    float powerScale = 0.0f;
  };
  const Table& WindowTable(FftWindow window);

  int size_;
  float* input_ = nullptr;
  float (*output_)[2] = nullptr;
  fftwf_plan_s* plan_ = nullptr;
  std::vector<float> power_;
  std::array<Table, 6> tables_;
};

}  // namespace engine
