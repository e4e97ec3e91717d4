#pragma once
// Signed 16-bit PCM, the layout clips keep their samples in: half the memory
// of float, and CD-quality for songs that were 16-bit to begin with. Full
// scale is 32768 both ways, so a 16-bit file passes through unchanged.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr float kPcm16Scale = 32768.0f;

// Nearest value, ties to even; out-of-range input saturates rather than
// wrapping round, and NaN becomes silence.
inline int16_t ToPcm16(float sample) {
  const float scaled = sample * kPcm16Scale;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrint(scaled));
}

inline void ToPcm16(const float* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = ToPcm16(in[i]);
}

inline float FromPcm16(int16_t sample) { return static_cast<float>(sample) * (1.0f / kPcm16Scale); }

}  // namespace engine
