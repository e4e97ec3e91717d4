#include "engine/audio/BeatPulse.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/audio/SpectrumAnalyser.h"

namespace engine {
namespace {

// The envelope works on a mono mix near 12 kHz: onsets live below 6 kHz, and
// a quarter of the samples keeps a 5-minute song well under a second.
constexpr double kEnvelopeRate = 12000.0;
constexpr double kLowHz = 150.0;
// The low end's onsets half-way between the top's beats must outweigh those
// on them this many times to move the beat to the kick (real mixes stay
// under 2.5, an off-beat hat pattern over a kick is far above).
constexpr double kKickFlip = 4.0;
// A low end on every other beat, the others under this share of it.
constexpr double kAlternate = 0.1;
// How far a centred window's rise leads the onset (9-18 ms on drum hits):
// beats are moved this much later, so the level never rises before the hit.
constexpr double kLeadSeconds = 0.020;
constexpr int kWindow = 512;  // ~43 ms
constexpr int kHop = 128;     // ~11 ms
constexpr double kSlowestBpm = 50.0, kFastestBpm = 240.0;
constexpr double kMinSeconds = 4.0;
constexpr double kRayleighSeconds = 0.5;
constexpr size_t kHarmonics = 4;
// How strongly beats keep to the period against following the onsets
// (the transition cost's weight, onsets in units of their deviation).
constexpr double kTightness = 200.0;

double Mean(std::span<const float> x) {
  return x.empty() ? 0.0 : std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
}

// The beat period in frames: the strongest autocorrelation lag, weighted by a
// Rayleigh curve peaking at 120 BPM, which falls away faster towards slow
// tempi than towards fast ones: a kick on every other beat would otherwise
// halve the tempo. 0 without a peak.
double PeriodFrames(std::span<const float> env, double fps) {
  const size_t n = env.size();
  const auto shortest = static_cast<size_t>(std::floor(fps * 60.0 / kFastestBpm));
  const auto longest = static_cast<size_t>(std::ceil(fps * 60.0 / kSlowestBpm));
  const size_t reach = kHarmonics * (longest + kHarmonics);
  if (shortest < 2 || reach >= n) return 0;
  const double mean = Mean(env);
  std::vector<double> x(n);
  double energy = 0;
  for (size_t i = 0; i < n; ++i) {
    x[i] = env[i] - mean;
    energy += x[i] * x[i];
  }
  if (!(energy > 0)) return 0;
  std::vector<double> r(reach + 1, 0.0);
  for (size_t lag = 0; lag <= reach; ++lag) {
    double s = 0;
    for (size_t i = lag; i < n; ++i) s += x[i] * x[i - lag];
    r[lag] = s / energy;
  }
  // A comb over the first harmonics of each lag: a beat period repeats at
  // its multiples, a syncopated figure's interval (three quarters of a beat)
  // does not.
  std::vector<double> comb(longest + 2, 0.0);
  for (size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
    for (size_t h = 1; h <= kHarmonics; ++h) {
      double peak = -1;
      for (size_t j = h * lag + 1 - h; j <= h * lag + h - 1; ++j) peak = std::max(peak, r[j]);
      comb[lag] += peak;
    }
  }
  size_t best = 0;
  double bestScore = 0;
  for (size_t lag = shortest; lag <= longest; ++lag) {
    const double beta = kRayleighSeconds * fps, q = double(lag) / beta;
    const double score = comb[lag] * q * std::exp(-0.5 * q * q);
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  if (best == 0) return 0;
  // The period from the comb's sharpest tooth: the fourth multiple, found to
  // within a frame, pins the period to a quarter frame.
  size_t at = kHarmonics * best;
  for (size_t j = kHarmonics * best + 1 - kHarmonics; j <= kHarmonics * best + kHarmonics - 1; ++j)
    if (r[j] > r[at]) at = j;
  const double a = r[at - 1], b = r[at], c = r[at + 1];
  const double d = a - 2 * b + c;
  return (double(at) + (d < 0 ? 0.5 * (a - c) / d : 0.0)) / double(kHarmonics);
}

}  // namespace

OnsetEnvelope OnsetEnvelopeOf(const AudioClip& clip) {
  const AudioFormat& f = clip.Format();
  const int decimate = std::max(1, static_cast<int>(std::lround(f.sampleRate / kEnvelopeRate)));
  const int64_t frames = clip.Samples();
  OnsetEnvelope env;
  env.hopSeconds = double(kHop) * decimate / f.sampleRate;
  if (frames < int64_t(kWindow) * decimate) return env;

  // Mono, box-filtered and decimated.
  std::vector<float> mono(static_cast<size_t>(frames / decimate));
  std::vector<float> block(static_cast<size_t>(decimate) * f.channels);
  for (size_t i = 0; i < mono.size(); ++i) {
    clip.Read(int64_t(i) * decimate, decimate, block.data());
    mono[i] = std::accumulate(block.begin(), block.end(), 0.0f) / float(block.size());
  }

  // Two rises, each scaled to unit deviation over the song: of the
  // log high-frequency content (each bin's magnitude weighted by its
  // frequency), where hats, snares and the kick's click mark the beat, and of
  // the log low end (below kLowHz), where the kick does. Frame i is centred on
  // sample i * kHop, so a rise is placed where it happens, not a window later.
  SpectrumAnalyser fft(kWindow);
  std::vector<float> padded(mono.size() + kWindow, 0.0f);
  std::copy(mono.begin(), mono.end(), padded.begin() + kWindow / 2);
  const size_t count = mono.size() / kHop + 1;
  std::vector<float> bins(kWindow / 2), high(count, 0.0f), low(count, 0.0f);
  const double binHz = f.sampleRate / double(decimate) / kWindow;
  const size_t lowBins = std::clamp<size_t>(static_cast<size_t>(kLowHz / binHz), 2, bins.size());
  float previousHigh = 0, previousLow = 0;
  for (size_t i = 0; i < count; ++i) {
    fft.Analyse(std::span<const float>(padded).subspan(i * kHop, kWindow), {}, FftWindow::Hanning, bins);
    float hfc = 0, bass = 0;
    for (size_t k = 1; k < bins.size(); ++k) hfc += float(k) * bins[k];
    for (size_t k = 1; k < lowBins; ++k) bass += bins[k];
    hfc = std::log1p(hfc);
    bass = std::log1p(bass);
    if (i > 0) {
      high[i] = std::max(0.0f, hfc - previousHigh);
      low[i] = std::max(0.0f, bass - previousLow);
    }
    previousHigh = hfc;
    previousLow = bass;
  }
  auto deviation = [](const std::vector<float>& x) {
    double sq = 0;
    for (float v : x) sq += double(v) * v;
    return std::max(1e-9, std::sqrt(sq / double(std::max<size_t>(1, x.size()))));
  };
  // The rise between frames i-1 and i belongs half a hop before frame i.
  for (auto* x : {&high, &low}) {
    const double d = deviation(*x);
    for (size_t i = 0; i < count; ++i) (*x)[i] = float(0.5 * ((*x)[i] + (i + 1 < count ? (*x)[i + 1] : 0.0f)) / d);
  }
  env.high = std::move(high);
  env.low = std::move(low);
  return env;
}

namespace {

// The onsets against their neighbourhood: the envelope less its mean over
// ~0.4 s, rectified, at unit deviation. Empty when there is nothing.
std::vector<float> HighPassed(std::span<const float> raw, double fps) {
  const size_t n = raw.size();
  const auto half = static_cast<size_t>(0.2 * fps);
  std::vector<double> prefix(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + raw[i];
  std::vector<float> env(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t lo = i > half ? i - half : 0, hi = std::min(n, i + half + 1);
    env[i] = std::max(0.0f, raw[i] - float((prefix[hi] - prefix[lo]) / double(hi - lo)));
  }
  double sq = 0;
  for (float v : env) sq += double(v) * v;
  const double deviation = std::sqrt(sq / double(std::max<size_t>(n, 1)));
  if (!(deviation > 1e-6)) return {};
  for (float& v : env) v = float(v / deviation);
  return env;
}

// Dynamic programming: the best chain of beats a `period` apart through the
// envelope, each beat adding its onset and paying for a gap away from the
// period. Beats the chain carried through silence at either end are dropped.
std::vector<size_t> Chain(std::span<const float> env, double period) {
  const size_t n = env.size();
  std::vector<double> local(n, 0.0);
  const int spread = std::max(1, static_cast<int>(std::lround(period / 32)));
  for (size_t i = 0; i < n; ++i)
    for (int j = -2 * spread; j <= 2 * spread; ++j) {
      const auto k = static_cast<ptrdiff_t>(i) + j;
      if (k >= 0 && k < static_cast<ptrdiff_t>(n))
        local[i] += env[size_t(k)] * std::exp(-0.5 * (double(j) / spread) * (double(j) / spread));
    }
  std::vector<double> score(n);
  std::vector<ptrdiff_t> back(n, -1);
  const auto shortest = static_cast<ptrdiff_t>(std::round(period / 2)), longest = static_cast<ptrdiff_t>(std::round(2 * period));
  for (size_t i = 0; i < n; ++i) {
    double best = 0;
    ptrdiff_t from = -1;
    for (ptrdiff_t gap = shortest; gap <= longest && gap <= static_cast<ptrdiff_t>(i); ++gap) {
      const double cost = std::log(double(gap) / period);
      const double s = score[i - size_t(gap)] - kTightness * cost * cost;
      if (from < 0 || s > best) {
        best = s;
        from = static_cast<ptrdiff_t>(i) - gap;
      }
    }
    score[i] = local[i] + (from >= 0 ? best : 0.0);
    back[i] = from;
  }
  const size_t tailStart = n > size_t(period) ? n - size_t(period) : 0;
  ptrdiff_t at = static_cast<ptrdiff_t>(std::max_element(score.begin() + ptrdiff_t(tailStart), score.end()) - score.begin());
  std::vector<size_t> frames;
  for (; at >= 0; at = back[size_t(at)]) frames.push_back(size_t(at));
  std::reverse(frames.begin(), frames.end());

  double beatSq = 0;
  for (size_t f : frames) beatSq += local[f] * local[f];
  const double floor = 0.5 * std::sqrt(beatSq / double(std::max<size_t>(frames.size(), 1)));
  size_t first = 0, last = frames.size();
  while (first < last && local[frames[first]] < floor) ++first;
  while (last > first && local[frames[last - 1]] < floor) --last;
  return {frames.begin() + ptrdiff_t(first), frames.begin() + ptrdiff_t(last)};
}

double PeakNear(std::span<const float> env, size_t at) {
  float m = 0;
  for (size_t j = at > 2 ? at - 2 : 0; j <= std::min(env.size() - 1, at + 2); ++j) m = std::max(m, env[j]);
  return double(m);
}

// The low end's onsets on even and on odd beats.
std::pair<double, double> LowOnAlternateBeats(std::span<const float> low, const std::vector<size_t>& beats) {
  double even = 0, odd = 0;
  for (size_t i = 0; i < beats.size(); ++i) (i % 2 ? odd : even) += PeakNear(low, beats[i]);
  return {even, odd};
}

// The low end's onsets on the beats and half-way between them.
std::pair<double, double> LowOnAndOff(std::span<const float> low, const std::vector<size_t>& beats) {
  auto peak = [&](size_t at) { return PeakNear(low, at); };
  double on = 0, off = 0;
  for (size_t i = 0; i + 1 < beats.size(); ++i) {
    on += peak(beats[i]);
    off += peak((beats[i] + beats[i + 1]) / 2);
  }
  return {on, off};
}

}  // namespace

BeatGrid TrackBeats(const AudioClip& clip) {
  BeatGrid grid;
  const OnsetEnvelope raw = OnsetEnvelopeOf(clip);
  const size_t n = raw.high.size();
  const double fps = 1.0 / raw.hopSeconds;
  if (double(n) / fps < kMinSeconds) return grid;
  const std::vector<float> high = HighPassed(raw.high, fps);
  if (high.empty()) return grid;
  double period = PeriodFrames(high, fps);
  if (period <= 0) return grid;

  // The top of the mix marks the beat in most songs. Where the low end
  // says otherwise, the kick is the beat: its onsets fall clearly half-way
  // between the top's beats (off-beat hats over a four-to-the-floor kick),
  // or on every other one with nothing low between (a thump under strummed
  // eighths), which doubles the period.
  std::vector<size_t> beats = Chain(high, period);
  const std::vector<float> low = HighPassed(raw.low, fps);
  std::vector<float> both;
  bool kick = false;
  if (!low.empty()) {
    const auto [on, off] = LowOnAndOff(low, beats);
    const auto [even, odd] = LowOnAlternateBeats(low, beats);
    if (std::min(even, odd) < kAlternate * std::max(even, odd)) {
      period *= 2;
      kick = true;
    } else if (off > kKickFlip * on) {
      kick = true;
    }
    if (kick) {
      both.resize(n);
      for (size_t i = 0; i < n; ++i) both[i] = high[i] + low[i];
      beats = Chain(both, period);
    }
  }
  // Each beat at its onset's peak, to a fraction of a frame, then moved by
  // the envelope's lead: a centred window sees a rise before it happens.
  const std::vector<float>& env = kick ? both : high;
  for (size_t f : beats) {
    size_t at = f;
    for (size_t j = f > 2 ? f - 2 : 0; j <= std::min(n - 1, f + 2); ++j)
      if (env[j] > env[at]) at = j;
    double frame = double(at);
    if (at > 0 && at + 1 < n) {
      const double a = env[at - 1], b = env[at], c = env[at + 1], d = a - 2 * b + c;
      if (d < 0) frame += 0.5 * (a - c) / d;
    }
    grid.beats.push_back(std::max(0.0, frame * raw.hopSeconds + kLeadSeconds));
  }
  grid.periodSeconds = period / fps;
  return grid;
}

float PulseLevel::At(std::span<const double> beats, double seconds) {
  const auto next = std::upper_bound(beats.begin(), beats.end(), seconds);
  if (next == beats.begin()) return 0.0f;
  const double since = seconds - *(next - 1);
  if (since < kHoldSeconds) return kPeak;
  if (since >= kHoldSeconds + kFallSeconds) return 0.0f;
  return kPeak * static_cast<float>(1.0 - (since - kHoldSeconds) / kFallSeconds);
}

}  // namespace engine
