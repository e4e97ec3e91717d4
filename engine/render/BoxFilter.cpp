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
// Each tap row's weights for FetchPairs: per x phase, tap row and pair of
// neighbouring taps, the pair's two weights each spread over a pixel's four
// channels (a missing second tap weighs 0).
struct PairWeights {
  int pairs = 0;
  std::vector<int32_t> weights;  // [phase][row][pair][8]
  const int32_t* Phase(int phase, int rows) const { return weights.data() + size_t(phase) * rows * pairs * 8; }
};

void SetUpPairs(const Shape& s, const RowTaps& t, PairWeights& pw) {
  pw.pairs = (s.cw + 1) / 2;
  pw.weights.resize(size_t(1 << s.xBits) * s.ch * pw.pairs * 8);
  int32_t* out = pw.weights.data();
  for (int p = 0; p < (1 << s.xBits); ++p)
    for (int i = 0; i < s.ch; ++i)
      for (int k = 0; k < pw.pairs; ++k) {
        const int j = 2 * k;
        const int32_t second = j + 1 < s.cw ? t.weights[p][i * s.cw + j + 1] : 0;
        std::fill(out, out + 4, t.weights[p][i * s.cw + j]);
        std::fill(out + 4, out + 8, second);
        out += 8;
      }
}

// One pixel whose taps, rounded up to whole pairs, lie inside the crop's
// columns: two neighbouring taps a step, one in each half of the register.
// The same sums as FetchOne, so the same pixels.
__attribute__((target("avx2"))) inline __m256i TapPair(const uint8_t* at, const int32_t* weights) {
  const __m256i px = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
  return _mm256_mullo_epi32(px, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
}

template <int Rows, int Pairs>
__attribute__((target("avx2"))) inline void FetchPairs(const RowTaps& t, const int32_t* w, int rows, int pairs, int x,
                                                       uint8_t* out) {
  __m256i sum;
  if constexpr (Rows == 3 && Pairs == 2) {
    // Written out: a photo reduced by a third takes three taps each way.
    const uint8_t* r0 = t.rows[0] + x * 4;
    const uint8_t* r1 = t.rows[1] + x * 4;
    const uint8_t* r2 = t.rows[2] + x * 4;
    const __m256i a = _mm256_add_epi32(TapPair(r0, w), TapPair(r0 + 8, w + 8));
    const __m256i b = _mm256_add_epi32(TapPair(r1, w + 16), TapPair(r1 + 8, w + 24));
    const __m256i c = _mm256_add_epi32(TapPair(r2, w + 32), TapPair(r2 + 8, w + 40));
    sum = _mm256_add_epi32(_mm256_add_epi32(a, b), c);
  } else {
    if constexpr (Rows > 0) rows = Rows, pairs = Pairs;
    // Two sums, so the multiplies of one tap row need not wait on the other's.
    __m256i even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
    for (int i = 0; i < rows; i += 2) {
      const uint8_t* row = t.rows[i] + x * 4;
      for (int k = 0; k < pairs; ++k) even = _mm256_add_epi32(even, TapPair(row + 8 * k, w + (i * pairs + k) * 8));
    }
    for (int i = 1; i < rows; i += 2) {
      const uint8_t* row = t.rows[i] + x * 4;
      for (int k = 0; k < pairs; ++k) odd = _mm256_add_epi32(odd, TapPair(row + 8 * k, w + (i * pairs + k) * 8));
    }
    sum = _mm256_add_epi32(even, odd);
  }
  __m128i four = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  four = _mm_srai_epi32(_mm_add_epi32(four, _mm_set1_epi32(0x8000)), 16);
  // Saturating packs clamp to 0..255 as pixman clips.
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(four, four), four));
  std::memcpy(out, &bytes, 4);
}

// A row of pixels by FetchPairs where the taps allow, FetchOne at the edges.
template <int Rows, int Pairs>
__attribute__((target("avx2"))) void FetchRowPairs(const BoxFilterSource& src, const Shape& s, const RowTaps& t,
                                                   const PairWeights& pw, pixman_fixed_t vx, pixman_fixed_t ux, int w,
                                                   uint8_t* row) {
  const int reach = 2 * pw.pairs;
  for (int k = 0; k < w; ++k, vx += ux) {
    int phase = 0;
    const int x = FirstTap(vx, s.xBits, s.cw, phase);
    if (x >= 0 && x + reach <= src.width)
      FetchPairs<Rows, Pairs>(t, pw.Phase(phase, s.ch), s.ch, pw.pairs, x, row + k * 4);
    else
      FetchOne(src, s, t, x, phase, row + k * 4);
  }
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
#if defined(QUIB_BOX_AVX2)
  PairWeights pairs;
#endif
  for (int r = 0; r < h; ++r) {
    SetUpRow(src, s, starts[r].vector[1], taps);
    uint8_t* row = out + r * outStride;
    pixman_fixed_t vx = starts[r].vector[0];
    int k = 0;
#if defined(QUIB_BOX_AVX2)
    if (vector) {
      SetUpPairs(s, taps, pairs);
      if (s.ch == 3 && pairs.pairs == 2)
        FetchRowPairs<3, 2>(src, s, taps, pairs, vx, ux, w, row);
      else
        FetchRowPairs<0, 0>(src, s, taps, pairs, vx, ux, w, row);
      continue;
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
