#pragma once
// The interpolation and equality every beat effect uses, in single precision
// so that effects land on the same values frame for frame on every machine.

#include <algorithm>

#include "engine/core/Math.h"

namespace quib {

inline float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) {
  t = Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
inline engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) {
  t = Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Floats are the same only when identical; vectors and colours when their
// squared distance is below 1e-10, so a lerp that stops a rounding step short
// still counts as arrived.
inline bool Same(float a, float b) { return a == b; }
inline bool Same(engine::Vec2 a, engine::Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-10f;
}
inline bool Same(engine::Vec3 a, engine::Vec3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < 1e-10f;
}
inline bool Same(engine::Color a, engine::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace quib
