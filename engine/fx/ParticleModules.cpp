/*
 * Gives a particle's size factor and colour multiplier from its life, a fraction that runs from 0
 * at birth to 1 at death.
 */
#include "engine/fx/ParticleModules.h"

#include <algorithm>
#include <cmath>

namespace engine {

float SizeOverLifetimeModule::Factor(float life) const {
  const float axes = separateAxes ? std::sqrt(std::max(0.0f, xMultiplier * yMultiplier)) : xMultiplier;
  return size.Evaluate(life) * axes;
}

Color ColorOverLifetimeModule::Evaluate(float life) const {
  if (color.empty()) return Color::White();
  if (life <= color.front().time) return color.front().color;
  for (size_t i = 1; i < color.size(); ++i) {
    if (life > color[i].time) continue;
    const float span = color[i].time - color[i - 1].time;
    // With keys at 0.2 and 0.6, a life of 0.3 gives u = 0.1 / 0.4 = 0.25.
    const float u = span > 0 ? (life - color[i - 1].time) / span : 1;
    return Color::Lerp(color[i - 1].color, color[i].color, u);
  }
  return color.back().color;
}

}  // namespace engine
