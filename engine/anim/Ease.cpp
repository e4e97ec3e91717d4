/*
 * Maps linear progress to eased progress with one closed formula per curve and no state. Input is
 * clamped first, so progress before 0 or past 1 gives the end values. The back curves leave the
 * range 0 to 1 on their way, so callers must accept such results.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the usual overshoot: about 10 %
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::InBack:
      // Dips below zero first: 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      // The larger factor, about 2.595, makes up for each half being scaled down by two.
      const float s = kBack * 1.525f;
      if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      const float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
  }
  return t;
}

}  // namespace engine
