#include "engine/audio/BeatThreshold.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kSlowestBpm = 60.0, kFastestBpm = 200.0;
constexpr double kMinPulseScore = 0.3;

// The pulse in frames: the lag of the strongest autocorrelation of the
// (log-compressed, mean-removed) level between 60 and 200 BPM, weighted
// towards 120 BPM so that a kick on every other beat does not halve the
// tempo. 0 when there is no periodicity at all.
double PulseFrames(std::span<const float> level, double fps) {
  const size_t n = level.size();
  std::vector<double> x(n);
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += x[i] = std::log1p(std::max(0.0f, level[i]));
  mean /= double(n);
  double energy = 0;
  for (double& v : x) {
    v -= mean;
    energy += v * v;
  }
  if (!(energy > 1e-9)) return 0;
  const auto shortest = static_cast<size_t>(std::floor(fps * 60.0 / kFastestBpm));
  const auto longest = std::min(static_cast<size_t>(std::ceil(fps * 60.0 / kSlowestBpm)), n / 4);
  if (shortest < 2 || longest <= shortest + 1) return 0;
  std::vector<double> r(longest + 2, 0.0);
  for (size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
    double s = 0;
    for (size_t i = lag; i < n; ++i) s += x[i] * x[i - lag];
    r[lag] = s / energy;
  }
  size_t best = 0;
  double bestScore = 0;
  for (size_t lag = shortest; lag <= longest; ++lag) {
    if (!(r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) || r[lag] <= 0.02) continue;
    const double octaves = std::log2(fps * 60.0 / double(lag) / 120.0);
    const double score = r[lag] * std::exp(-0.5 * octaves * octaves / (0.7 * 0.7));
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  if (best == 0) return 0;
  // Parabolic peak between frames: at 30 fps a frame is 7 % of a 120 BPM beat.
  const double a = r[best - 1], b = r[best], c = r[best + 1];
  const double d = a - 2 * b + c;
  return double(best) + (d < 0 ? 0.5 * (a - c) / d : 0.0);
}

// How well rising crossings follow the pulse: the F-measure of the crossings
// against a grid of the pulse, its phase fitted afresh every eight pulses so
// that a tempo a little off, or a song that drifts, still lines up. A grid
// point is hit when a crossing lies within the tolerance; crossings away
// from every grid point lower the precision, grid points without one the
// recall.
double PulseScore(const std::vector<size_t>& rises, double pulse, size_t frames) {
  if (rises.empty()) return 0;
  const double tolerance = std::max(1.5, 0.1 * pulse);
  const double segment = 8 * pulse;
  size_t points = 0, hit = 0, near = 0;
  std::vector<char> marked;
  for (double start = 0; start < double(frames); start += segment) {
    const double end = std::min(start + segment, double(frames));
    const auto first = std::lower_bound(rises.begin(), rises.end(), static_cast<size_t>(std::ceil(start)));
    const auto last = std::lower_bound(rises.begin(), rises.end(), static_cast<size_t>(std::ceil(end)));
    size_t bestHit = 0, bestNear = 0, bestPoints = static_cast<size_t>(std::ceil((end - start) / pulse));
    for (double phase = 0; phase < pulse; phase += 0.5) {
      const auto count = static_cast<size_t>(std::max(0.0, std::ceil((end - start - phase) / pulse)));
      marked.assign(count + 1, 0);
      size_t n = 0, h = 0;
      for (auto it = first; it != last; ++it) {
        const double k = std::round((double(*it) - start - phase) / pulse);
        if (std::abs(double(*it) - start - phase - k * pulse) > tolerance) continue;
        ++n;
        if (k >= 0 && k < double(count) && !marked[size_t(k)]) {
          marked[size_t(k)] = 1;
          ++h;
        }
      }
      if (h + n > bestHit + bestNear) {
        bestHit = h;
        bestNear = n;
        bestPoints = count;
      }
    }
    points += bestPoints;
    hit += bestHit;
    near += bestNear;
  }
  if (points == 0 || hit == 0) return 0;
  const double recall = double(hit) / double(points), precision = double(near) / double(rises.size());
  return 2 * recall * precision / (recall + precision);
}

}  // namespace

std::vector<size_t> RisingCrossings(std::span<const float> level, float bias) {
  std::vector<size_t> rises;
  float previous = 0;
  for (size_t i = 0; i < level.size(); ++i) {
    if (previous <= bias && level[i] > bias) rises.push_back(i);
    previous = level[i];
  }
  return rises;
}

std::optional<ThresholdSuggestion> SuggestThreshold(std::span<const float> level, double fps) {
  if (!(fps > 0) || double(level.size()) / fps < kMinSuggestionSeconds) return std::nullopt;
  const double pulse = PulseFrames(level, fps);
  if (pulse <= 0) return std::nullopt;

  // Thresholds 1 to 1000, 16 a decade.
  constexpr int kSteps = 49;
  std::vector<double> scores(kSteps);
  double best = 0;
  for (int s = 0; s < kSteps; ++s) {
    const auto bias = static_cast<float>(std::pow(10.0, s / 16.0));
    scores[s] = PulseScore(RisingCrossings(level, bias), pulse, level.size());
    best = std::max(best, scores[s]);
  }
  // A steady pulse: crossings on it for a good share of the song's beats.
  if (best < kMinPulseScore) return std::nullopt;
  // The middle (on a log scale) of the thresholds that score nearly as well
  // as the best: crossings there survive a song that drifts a little.
  int lo = kSteps, hi = -1;
  for (int s = 0; s < kSteps; ++s) {
    if (scores[s] >= best - 0.02) {
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
  }
  ThresholdSuggestion out;
  out.bias = static_cast<float>(std::pow(10.0, (lo + hi) / 2.0 / 16.0));
  out.pulseSeconds = pulse / fps;
  out.crossingsPerMinute = double(RisingCrossings(level, out.bias).size()) * 60.0 * fps / double(level.size());
  return out;
}

BeatMatch MatchBeats(std::span<const double> crossings, std::span<const double> references, double tolerance) {
  BeatMatch m;
  m.references = references.size();
  if (references.empty()) return m;
  auto near = [tolerance](std::span<const double> sorted, double t) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), t - tolerance);
    return it != sorted.end() && *it <= t + tolerance;
  };
  for (double r : references) m.referencesHit += near(crossings, r);
  for (double c : crossings) {
    if (c < references.front() - tolerance || c > references.back() + tolerance) continue;
    ++m.crossings;
    m.crossingsNear += near(references, c);
  }
  return m;
}

}  // namespace engine
