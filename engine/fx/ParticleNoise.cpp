/*
 * Computes repeatable noise by hashing the integer corners of a grid and blending the eight
 * corners around a point. The three channels share cell borders but use different salts, so their
 * values differ.
 */
#include "engine/fx/ParticleNoise.h"

#include <cmath>

namespace engine {
namespace {
uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t salt) {
  uint32_t h = salt * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13 | h >> 19) * 5 + 0xE6546B64u;
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 13 | h >> 19) * 5 + 0xE6546B64u;
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  return h;
}
float Lattice(int32_t x, int32_t y, int32_t z, uint32_t salt) {
  // Keeps the top 24 bits, which a float holds exactly: 0 gives -1 and the largest value lands
  // just below 1.
  return static_cast<float>(Hash(x, y, z, salt) >> 8) * (2.0f / 16777216.0f) - 1.0f;
}
// The slope is zero at both ends, so neighbouring cells join without a visible crease.
float Fade(float t) { return t * t * (3 - 2 * t); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

float ParticleNoise::Channel(float x, float y, float z, uint32_t salt) const {
  // Floor rather than a plain cast, so -0.3 falls in cell -1 at offset 0.7.
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
  const float u = Fade(x - fx), v = Fade(y - fy), w = Fade(z - fz);
  auto at = [&](int dx, int dy, int dz) { return Lattice(ix + dx, iy + dy, iz + dz, salt); };
  const float x00 = Mix(at(0, 0, 0), at(1, 0, 0), u), x10 = Mix(at(0, 1, 0), at(1, 1, 0), u);
  const float x01 = Mix(at(0, 0, 1), at(1, 0, 1), u), x11 = Mix(at(0, 1, 1), at(1, 1, 1), u);
  return Mix(Mix(x00, x10, v), Mix(x01, x11, v), w);
}

Vec3 ParticleNoise::Sample(Vec3 p) const {
  return {Channel(p.x, p.y, p.z, seed_ * 3 + 1), Channel(p.x, p.y, p.z, seed_ * 3 + 2),
          Channel(p.x, p.y, p.z, seed_ * 3 + 3)};
}

}  // namespace engine
