/*
 * Turns one window of samples into band magnitudes: Analyse weights the samples into input_, runs
 * the FFTW plan into output_, squares the bins into power_ and sums them into the caller's bands.
 * The buffers, power_ and the lazily filled window tables belong to the object and are written
 * during analysis, so one analyser must not run two analyses at once. Different analysers share
 * only the planner lock, taken when a plan is made or destroyed.
 */
#include "engine/audio/SpectrumAnalyser.h"

#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

double Coefficient(FftWindow window, int n, int size) {
  // x runs from 0 at the first sample to 1 at the last, so the windows are symmetric and Hanning
  // is 0 at both ends.
  const double x = static_cast<double>(n) / (size - 1);
  const double a = 2.0 * std::numbers::pi * x;
  switch (window) {
    case FftWindow::Rectangular: return 1.0;
    case FftWindow::Triangle: return 1.0 - std::abs(2.0 * x - 1.0);
    case FftWindow::Hamming: return 0.54 - 0.46 * std::cos(a);
    case FftWindow::Hanning: return 0.5 - 0.5 * std::cos(a);
    case FftWindow::Blackman: return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2 * a);
    case FftWindow::BlackmanHarris:
      return 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
  }
  return 1.0;
}

}  // namespace

SpectrumAnalyser::SpectrumAnalyser(int windowSize) : size_(windowSize) {
  if (windowSize < 256 || (windowSize & (windowSize - 1)) != 0) {
    throw std::invalid_argument("spectrum window of " + std::to_string(windowSize) +
                                " samples: needs a power of two from 256");
  }
  input_ = fftwf_alloc_real(static_cast<size_t>(size_));
  output_ = fftwf_alloc_complex(static_cast<size_t>(size_ / 2 + 1));
  if (!input_ || !output_) {
    // The destructor does not run for a constructor that throws, so whichever buffer was obtained
    // must be released here.
    fftwf_free(input_);
    fftwf_free(output_);
    throw std::bad_alloc();
  }
  {
    std::lock_guard lock(PlannerMutex());
    // ESTIMATE plans without running trial transforms, so making a listener
    // stays cheap; at these sizes MEASURE gains little.
    plan_ = fftwf_plan_dft_r2c_1d(size_, input_, output_, FFTW_ESTIMATE);
  }
  power_.resize(static_cast<size_t>(size_ / 2));
}

SpectrumAnalyser::~SpectrumAnalyser() {
  {
    std::lock_guard lock(PlannerMutex());
    fftwf_destroy_plan(plan_);
  }
  fftwf_free(input_);
  fftwf_free(output_);
}

// Built on the first use of each window kind; empty coefficients mean not built yet.
const SpectrumAnalyser::Table& SpectrumAnalyser::WindowTable(FftWindow window) {
  Table& table = tables_.at(static_cast<size_t>(window));
  if (!table.coefficients.empty()) return table;
  table.coefficients.resize(static_cast<size_t>(size_));
  // Rectangular at size 1024: the sum is 1024 and the scale 6400 / 1024^2. A sine of amplitude A
  // centred on a bin has power (512 A)^2 there, which comes to (40 A)^2.
  double sumSquares = 0.0;
  for (int n = 0; n < size_; ++n) {
    const double w = Coefficient(window, n, size_);
    table.coefficients[static_cast<size_t>(n)] = static_cast<float>(w);
    sumSquares += w * w;
  }
  // For x = A cos(wt), the one-sided bins around w hold A^2 N sum(w^2) / 4 in
  // all, so this scale turns a band's summed power into (gain * A)^2.
  table.powerScale = static_cast<float>(4.0 * kBandGain * kBandGain / (size_ * sumSquares));
  return table;
}

void SpectrumAnalyser::Analyse(std::span<const float> older, std::span<const float> newer, FftWindow window,
                               std::span<float> out) {
  if (older.size() + newer.size() != static_cast<size_t>(size_)) {
    throw std::invalid_argument("spectrum analysis needs exactly " + std::to_string(size_) + " samples");
  }
  const int bins = size_ / 2;
  const int bands = static_cast<int>(out.size());
  if (bands < 1 || bands > bins) {
    throw std::invalid_argument("spectrum of " + std::to_string(bands) + " bands: needs 1 to " +
                                std::to_string(bins));
  }
  const Table& table = WindowTable(window);
  const float* w = table.coefficients.data();
  for (size_t i = 0; i < older.size(); ++i) input_[i] = older[i] * w[i];
  for (size_t i = 0, n = older.size(); i < newer.size(); ++i, ++n) input_[n] = newer[i] * w[n];
  fftwf_execute(plan_);

  // The Nyquist bin is left out so every band spans the same number of bins.
  for (int k = 0; k < bins; ++k) {
    power_[static_cast<size_t>(k)] = output_[k][0] * output_[k][0] + output_[k][1] * output_[k][1];
  }
  for (int b = 0; b < bands; ++b) {
    // 512 bins in 3 bands split at 170 and 341: no bin is lost or shared, and widths differ by at
    // most one. With no more bands than bins, each band gets at least one. The product is 64-bit
    // because b * bins can pass the int range for long windows.
    const int lo = static_cast<int>(static_cast<int64_t>(b) * bins / bands);
    const int hi = static_cast<int>(static_cast<int64_t>(b + 1) * bins / bands);
    double sum = 0.0;
    for (int k = lo; k < hi; ++k) sum += power_[static_cast<size_t>(k)];
    out[static_cast<size_t>(b)] = std::sqrt(static_cast<float>(sum) * table.powerScale);
  }
}

}  // namespace engine
