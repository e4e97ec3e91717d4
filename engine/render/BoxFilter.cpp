#include "engine/render/BoxFilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUIB_BOX_AVX2 1
#endif

namespace engine {
namespace {

constexpr int kMaxTaps = 16;
constexpr int kMaxPhaseBits = 4;

// The filter's shape as pixman lays it out: sizes, phase bits, then the x
// kernels of every phase, then the y kernels.
struct Shape {
  int cw, ch, xBits, yBits;
  const pixman_fixed_t* xKernels;
  const pixman_fixed_t* yKernels;
};

bool ShapeOf(const pixman_fixed_t* params, Shape& s) {
  s.cw = pixman_fixed_to_int(params[0]);
  s.ch = pixman_fixed_to_int(params[1]);
  s.xBits = pixman_fixed_to_int(params[2]);
  s.yBits = pixman_fixed_to_int(params[3]);
  if (s.cw <= 0 || s.ch <= 0 || s.cw > kMaxTaps || s.ch > kMaxTaps) return false;
  if (s.xBits < 0 || s.yBits < 0 || s.xBits > kMaxPhaseBits || s.yBits > kMaxPhaseBits) return false;
  s.xKernels = params + 4;
  s.yKernels = params + 4 + (1 << s.xBits) * s.cw;
  return true;
}

// Pixman rounds a position to the middle of its phase before it places the
// kernel; `phase` is that phase, the return the first tap.
inline int FirstTap(pixman_fixed_t v, int bits, int taps, int& phase) {
  const int shift = 16 - bits;
  const pixman_fixed_t mid = ((v >> shift) << shift) + ((1 << shift) >> 1);
  phase = (mid & 0xffff) >> shift;
  const int off = ((taps << 16) - pixman_fixed_1) >> 1;
  return pixman_fixed_to_int(mid - pixman_fixed_e - off);
}

// One row's taps: the source rows under it and, per x phase, each tap's
// weight as pixman rounds the product of the two kernels.
struct RowTaps {
  const uint8_t* rows[kMaxTaps];
  int32_t weights[1 << kMaxPhaseBits][kMaxTaps * kMaxTaps];
};

void SetUpRow(const BoxFilterSource& src, const Shape& s, pixman_fixed_t vy, RowTaps& t) {
  int py = 0;
  const int y1 = FirstTap(vy, s.yBits, s.ch, py);
  for (int i = 0; i < s.ch; ++i) t.rows[i] = src.base + std::clamp(y1 + i, 0, src.height - 1) * src.stride;
  const pixman_fixed_t* fy = s.yKernels + py * s.ch;
  for (int p = 0; p < (1 << s.xBits); ++p) {
    const pixman_fixed_t* fx = s.xKernels + p * s.cw;
    for (int i = 0; i < s.ch; ++i)
      for (int j = 0; j < s.cw; ++j)
        t.weights[p][i * s.cw + j] = pixman_fixed_t((int64_t(fx[j]) * fy[i] + 0x8000) >> 16);
  }
}

inline uint8_t Channel(int32_t sum) { return uint8_t(std::clamp((sum + 0x8000) >> 16, 0, 255)); }

// One pixel with every tap's column clamped to the crop.
inline void FetchOne(const BoxFilterSource& src, const Shape& s, const RowTaps& t, int x1, int phase, uint8_t* out) {
  int32_t sum[4] = {0, 0, 0, 0};
  const int32_t* w = t.weights[phase];
  for (int i = 0; i < s.ch; ++i)
    for (int j = 0; j < s.cw; ++j) {
      const uint8_t* p = t.rows[i] + std::clamp(x1 + j, 0, src.width - 1) * 4;
      const int32_t f = w[i * s.cw + j];
      for (int c = 0; c < 4; ++c) sum[c] += int32_t(p[c]) * f;
    }
  for (int c = 0; c < 4; ++c) out[c] = Channel(sum[c]);
}

#if defined(QUIB_BOX_AVX2)
// Two pixels whose taps all lie inside the crop's columns, four channels
// each in one half of the register.
__attribute__((target("avx2"))) inline void FetchTwo(const Shape& s, const RowTaps& t, int xa, int pa, int xb, int pb,
                                                     uint8_t* out) {
  __m256i sum = _mm256_setzero_si256();
  const int32_t* wa = t.weights[pa];
  const int32_t* wb = t.weights[pb];
  for (int i = 0; i < s.ch; ++i) {
    const uint8_t* row = t.rows[i];
    for (int j = 0; j < s.cw; ++j) {
      int32_t a, b;
      std::memcpy(&a, row + (xa + j) * 4, 4);
      std::memcpy(&b, row + (xb + j) * 4, 4);
      const __m256i px = _mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)));
      const __m256i w = _mm256_set_m128i(_mm_set1_epi32(wb[i * s.cw + j]), _mm_set1_epi32(wa[i * s.cw + j]));
      sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(px, w));
    }
  }
  sum = _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(0x8000)), 16);
  // Saturating packs clamp to 0..255 as pixman clips.
  const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(sum, sum), _mm256_setzero_si256());
  const int32_t lo = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
  const int32_t hi = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
  std::memcpy(out, &lo, 4);
  std::memcpy(out + 4, &hi, 4);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

bool Fetch(const BoxFilterSource& src, const pixman_transform_t& t, const pixman_fixed_t* params, int iterX,
           int iterY, int w, int h, uint8_t* out, ptrdiff_t outStride, bool vector) {
  if (w <= 0 || h <= 0) return true;
  if (src.width <= 0 || src.height <= 0) return false;
  const auto& m = t.matrix;
  if (m[0][1] != 0 || m[1][0] != 0 || m[2][0] != 0 || m[2][1] != 0 || m[2][2] != pixman_fixed_1) return false;
  Shape s;
  if (!ShapeOf(params, s)) return false;
  // Pixman gives up on a row whose position overflows; leave all to it then.
  std::vector<pixman_vector_t> starts(h);
  for (int r = 0; r < h; ++r) {
    starts[r] = {{pixman_int_to_fixed(iterX) + pixman_fixed_1 / 2, pixman_int_to_fixed(iterY + r) + pixman_fixed_1 / 2,
                  pixman_fixed_1}};
    if (!pixman_transform_point_3d(&t, &starts[r])) return false;
  }
#if defined(QUIB_BOX_AVX2)
  vector = vector && HasAvx2();
#else
  vector = false;
#endif
  const pixman_fixed_t ux = m[0][0];
  RowTaps taps;
  for (int r = 0; r < h; ++r) {
    SetUpRow(src, s, starts[r].vector[1], taps);
    uint8_t* row = out + r * outStride;
    pixman_fixed_t vx = starts[r].vector[0];
    int k = 0;
#if defined(QUIB_BOX_AVX2)
    if (vector) {
      for (; k + 2 <= w; k += 2, vx += 2 * ux) {
        int pa = 0, pb = 0;
        const int xa = FirstTap(vx, s.xBits, s.cw, pa), xb = FirstTap(vx + ux, s.xBits, s.cw, pb);
        if (std::min(xa, xb) >= 0 && std::max(xa, xb) + s.cw <= src.width) {
          FetchTwo(s, taps, xa, pa, xb, pb, row + k * 4);
        } else {
          FetchOne(src, s, taps, xa, pa, row + k * 4);
          FetchOne(src, s, taps, xb, pb, row + k * 4 + 4);
        }
      }
    }
#endif
    for (; k < w; ++k, vx += ux) {
      int p = 0;
      const int x1 = FirstTap(vx, s.xBits, s.cw, p);
      FetchOne(src, s, taps, x1, p, row + k * 4);
    }
  }
  return true;
}

}  // namespace

bool BoxFilterFetch(const BoxFilterSource& source, const pixman_transform_t& transform, const pixman_fixed_t* params,
                    int iterX, int iterY, int w, int h, uint8_t* out, ptrdiff_t outStride) {
  return Fetch(source, transform, params, iterX, iterY, w, h, out, outStride, true);
}

bool BoxFilterFetchScalar(const BoxFilterSource& source, const pixman_transform_t& transform,
                          const pixman_fixed_t* params, int iterX, int iterY, int w, int h, uint8_t* out,
                          ptrdiff_t outStride) {
  return Fetch(source, transform, params, iterX, iterY, w, h, out, outStride, false);
}

}  // namespace engine
