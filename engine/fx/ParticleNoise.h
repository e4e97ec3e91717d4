#pragma once
// Smooth 3D value noise for the noise module: three independent channels
// (one per axis), each in -1..1, the same for the same inputs on every run.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class ParticleNoise {
 public:
  explicit ParticleNoise(uint32_t seed = 0) : seed_(seed) {}
  Vec3 Sample(Vec3 p) const;

 private:
  float Channel(float x, float y, float z, uint32_t salt) const;
  uint32_t seed_;
};

}  // namespace engine
