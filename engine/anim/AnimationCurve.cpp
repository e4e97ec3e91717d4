/*
 * Reads a keyframe curve at a given time. Times outside the keys are settled first, then a binary
 * search finds the two surrounding keys. The value is held, drawn as a line or blended as a cubic
 * with tangents from `Slope`. Nothing here sorts the keys, so they must already ascend in time.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {
namespace {
// Slope between a key's two neighbours: keys (0, 0), (1, 5) and (2, 4) give (4 - 0) / 2 = 2 at the
// middle one.
float Slope(const std::vector<Keyframe>& k, size_t i) {
  if (i == 0 || i + 1 >= k.size()) return 0;
  const float dt = k[i + 1].time - k[i - 1].time;
  return dt > 0 ? (k[i + 1].value - k[i - 1].value) / dt : 0;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // The checks above leave a time strictly between the first and last key, so both `i` and `i + 1`
  // are valid.
  const size_t i = static_cast<size_t>(next - keys.begin()) - 1;
  const Keyframe& a = keys[i];
  const Keyframe& b = keys[i + 1];
  const float span = b.time - a.time;
  if (interpolation == Interpolation::Step || span <= 0) return a.value;
  const float u = (time - a.time) / span;
  if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * u;
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Slopes are per unit of time while `u` runs from 0 to 1, hence the factor `span`.
  return h00 * a.value + h10 * span * Slope(keys, i) + h01 * b.value + h11 * span * Slope(keys, i + 1);
}

}  // namespace engine
