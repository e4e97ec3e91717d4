#include "engine/render/BoxFilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUIB_BOX_SIMD 1
#endif

namespace engine {
namespace {

constexpr int kMaxTaps = 16;
constexpr int kMaxPhaseBits = 4;
// Weights in 14 bits, summing to exactly 1 << 14 so an opaque picture stays
// opaque; the across sums keep 7 bits of fraction. Both passes then fit
// 16-bit multiplies with 32-bit sums.
constexpr int kWeightBits = 14;
constexpr int kRowBits = 7;
constexpr int kRowShift = kWeightBits - kRowBits;
constexpr int kDownShift = kWeightBits + kRowBits;
// Output rows a pass of across sums serves: what they need stays in cache.
constexpr int kChunkRows = 32;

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

void Quantize(const pixman_fixed_t* kernel, int taps, int16_t* out) {
  int sum = 0, largest = 0;
  for (int j = 0; j < taps; ++j) {
    out[j] = int16_t((std::max<pixman_fixed_t>(kernel[j], 0) + 2) >> 2);
    sum += out[j];
    if (out[j] > out[largest]) largest = j;
  }
  out[largest] = int16_t(out[largest] + (1 << kWeightBits) - sum);
}

// One axis of the output: each position's first tap and its weights, padded
// with zeros to a multiple of four taps.
struct Axis {
  int taps = 0, stride = 0;
  std::vector<int> first;
  std::vector<int16_t> weights;

  void SetUp(const pixman_fixed_t* positions, int n, int bits, int kernelTaps, const pixman_fixed_t* kernels) {
    taps = kernelTaps;
    stride = (taps + 3) & ~3;
    std::vector<int16_t> phases(size_t(1 << bits) * taps);
    for (int p = 0; p < (1 << bits); ++p) Quantize(kernels + p * taps, taps, &phases[size_t(p) * taps]);
    first.resize(n);
    weights.assign(size_t(n) * stride, 0);
    for (int k = 0; k < n; ++k) {
      int phase = 0;
      first[k] = FirstTap(positions[k], bits, taps, phase);
      std::copy_n(&phases[size_t(phase) * taps], taps, &weights[size_t(k) * stride]);
    }
  }
  const int16_t* At(int k) const { return &weights[size_t(k) * stride]; }
};

// A source row through the columns' weights.
void AcrossOne(const uint8_t* row, int width, const Axis& x, int k, int16_t* out) {
  int32_t sum[4] = {0, 0, 0, 0};
  const int16_t* w = x.At(k);
  for (int j = 0; j < x.taps; ++j) {
    const uint8_t* p = row + std::clamp(x.first[k] + j, 0, width - 1) * 4;
    for (int c = 0; c < 4; ++c) sum[c] += int32_t(p[c]) * w[j];
  }
  for (int c = 0; c < 4; ++c) out[k * 4 + c] = int16_t((sum[c] + (1 << (kRowShift - 1))) >> kRowShift);
}

// The across sums of rows, weighed down into pixels.
inline uint8_t DownOne(const int16_t* const* rows, const int16_t* w, int taps, int n) {
  int32_t sum = 0;
  for (int i = 0; i < taps; ++i) sum += int32_t(rows[i][n]) * w[i];
  return uint8_t(std::clamp((sum + (1 << (kDownShift - 1))) >> kDownShift, 0, 255));
}

#if defined(QUIB_BOX_SIMD)
inline __m128i WeightPair(const int16_t* w) {
  int32_t pair;
  std::memcpy(&pair, w, 4);
  return _mm_set1_epi32(pair);
}

// Four taps a step, the pixels' channels interleaved tap by tap so one
// multiply-add sums two taps.
__attribute__((target("avx2"))) inline __m128i AcrossFour(const uint8_t* at, const int16_t* w) {
  const __m128i firstPair = _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  const __m128i secondPair = _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
  const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(px, firstPair), WeightPair(w)),
                       _mm_madd_epi16(_mm_shuffle_epi8(px, secondPair), WeightPair(w + 2)));
}

template <int Stride>
__attribute__((target("avx2"))) void AcrossRow(const uint8_t* row, int width, const Axis& x, int n, int16_t* out) {
  const __m128i round = _mm_set1_epi32(1 << (kRowShift - 1));
  const int stride = Stride ? Stride : x.stride;
  for (int k = 0; k < n; ++k) {
    const int first = x.first[k];
    if (first < 0 || first + stride > width) {
      AcrossOne(row, width, x, k, out);
      continue;
    }
    const int16_t* w = x.At(k);
    __m128i sum = AcrossFour(row + first * 4, w);
    for (int g = 4; g < stride; g += 4) sum = _mm_add_epi32(sum, AcrossFour(row + (first + g) * 4, w + g));
    sum = _mm_srai_epi32(_mm_add_epi32(sum, round), kRowShift);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k * 4), _mm_packs_epi32(sum, sum));
  }
}

// Four-tap columns two at a time, one in each half of the register, with the
// pairs' weights laid out beforehand (`pairWeights`: per pair of columns, the
// first two taps' weights of both, then the last two's).
std::vector<int32_t> PairWeights(const Axis& x, int n) {
  std::vector<int32_t> out(size_t((n + 1) / 2) * 16, 0);
  for (int k = 0; k < n; ++k) {
    const int16_t* w = x.At(k);
    int32_t* to = out.data() + size_t(k / 2) * 16 + (k % 2) * 4;
    for (int half = 0; half < 2; ++half) {
      int32_t pair;
      std::memcpy(&pair, w + 2 * half, 4);
      std::fill(to + half * 8, to + half * 8 + 4, pair);
    }
  }
  return out;
}

__attribute__((target("avx2"))) void AcrossRowPairs(const uint8_t* row, int width, const Axis& x,
                                                    const int32_t* pairWeights, int n, int16_t* out) {
  const __m256i firstPair = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1));
  const __m256i secondPair = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1));
  const __m256i round = _mm256_set1_epi32(1 << (kRowShift - 1));
  const __m128i round4 = _mm_set1_epi32(1 << (kRowShift - 1));
  auto one = [&](int k) __attribute__((target("avx2"))) {
    const int first = x.first[k];
    if (first < 0 || first + 4 > width) {
      AcrossOne(row, width, x, k, out);
      return;
    }
    const __m128i sum = _mm_srai_epi32(_mm_add_epi32(AcrossFour(row + first * 4, x.At(k)), round4), kRowShift);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k * 4), _mm_packs_epi32(sum, sum));
  };
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    const int a = x.first[k], b = x.first[k + 1];
    if (a < 0 || b < 0 || a + 4 > width || b + 4 > width) {
      one(k);
      one(k + 1);
      continue;
    }
    const __m256i px = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + a * 4))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b * 4)), 1);
    const int32_t* w = pairWeights + size_t(k / 2) * 16;
    __m256i sum = _mm256_add_epi32(
        _mm256_madd_epi16(_mm256_shuffle_epi8(px, firstPair), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))),
        _mm256_madd_epi16(_mm256_shuffle_epi8(px, secondPair),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8))));
    sum = _mm256_srai_epi32(_mm256_add_epi32(sum, round), kRowShift);
    // Each half packs its column's four sums; the permute puts the two side by side.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(sum, sum), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * 4), _mm256_castsi256_si128(words));
  }
  if (k < n) one(k);
}

// Four pixels (sixteen channel sums) a step, two rows a multiply-add.
template <int Taps>
__attribute__((target("avx2"))) void DownRow(const int16_t* const* rows, const int16_t* w, int taps, int channels,
                                             uint8_t* out) {
  if constexpr (Taps > 0) taps = Taps;
  const __m256i round = _mm256_set1_epi32(1 << (kDownShift - 1));
  int16_t pairs[kMaxTaps + 1];
  std::copy_n(w, taps, pairs);
  pairs[taps] = 0;
  int n = 0;
  for (; n + 16 <= channels; n += 16) {
    __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
    for (int i = 0; i < taps; i += 2) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[i] + n));
      const __m256i b = i + 1 < taps ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[i + 1] + n))
                                     : _mm256_setzero_si256();
      const __m256i weights = _mm256_broadcastsi128_si256(WeightPair(pairs + i));
      lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights));
      hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights));
    }
    lo = _mm256_srai_epi32(_mm256_add_epi32(lo, round), kDownShift);
    hi = _mm256_srai_epi32(_mm256_add_epi32(hi, round), kDownShift);
    // The packs work lane by lane; the permute puts the lanes' bytes together.
    const __m256i words = _mm256_packs_epi32(lo, hi);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm256_castsi256_si128(bytes));
  }
  for (; n < channels; ++n) out[n] = DownOne(rows, w, taps, n);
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
  std::vector<pixman_fixed_t> ys(h);
  pixman_fixed_t x0 = 0;
  for (int r = 0; r < h; ++r) {
    pixman_vector_t v{{pixman_int_to_fixed(iterX) + pixman_fixed_1 / 2, pixman_int_to_fixed(iterY + r) + pixman_fixed_1 / 2,
                       pixman_fixed_1}};
    if (!pixman_transform_point_3d(&t, &v)) return false;
    ys[r] = v.vector[1];
    x0 = v.vector[0];
  }
  std::vector<pixman_fixed_t> xs(w);
  for (int k = 0; k < w; ++k) xs[k] = x0 + k * m[0][0];
#if defined(QUIB_BOX_SIMD)
  vector = vector && HasAvx2();
#else
  vector = false;
#endif
  Axis across, down;
  across.SetUp(xs.data(), w, s.xBits, s.cw, s.xKernels);
  down.SetUp(ys.data(), h, s.yBits, s.ch, s.yKernels);
  const int channels = w * 4;
#if defined(QUIB_BOX_SIMD)
  const std::vector<int32_t> pairWeights = vector && across.stride == 4 ? PairWeights(across, w) : std::vector<int32_t>();
#endif
  thread_local std::vector<int16_t> sums;
  std::vector<const int16_t*> rows(s.ch);
  auto clampRow = [&](int y) { return std::clamp(y, 0, src.height - 1); };
  for (int r0 = 0; r0 < h; r0 += kChunkRows) {
    const int r1 = std::min(h, r0 + kChunkRows);
    int lo = down.first[r0], hi = down.first[r0];
    for (int r = r0; r < r1; ++r) lo = std::min(lo, down.first[r]), hi = std::max(hi, down.first[r]);
    lo = clampRow(lo);
    hi = clampRow(hi + s.ch - 1);
    sums.resize(size_t(hi - lo + 1) * channels);
    for (int y = lo; y <= hi; ++y) {
      const uint8_t* row = src.base + y * src.stride;
      int16_t* to = sums.data() + size_t(y - lo) * channels;
#if defined(QUIB_BOX_SIMD)
      if (vector) {
        if (across.stride == 4)
          AcrossRowPairs(row, src.width, across, pairWeights.data(), w, to);
        else
          AcrossRow<0>(row, src.width, across, w, to);
        continue;
      }
#endif
      for (int k = 0; k < w; ++k) AcrossOne(row, src.width, across, k, to);
    }
    for (int r = r0; r < r1; ++r) {
      for (int i = 0; i < s.ch; ++i) rows[i] = sums.data() + size_t(clampRow(down.first[r] + i) - lo) * channels;
      uint8_t* line = out + r * outStride;
#if defined(QUIB_BOX_SIMD)
      if (vector) {
        // A photo reduced by a third takes three taps each way.
        if (s.ch == 3)
          DownRow<3>(rows.data(), down.At(r), s.ch, channels, line);
        else
          DownRow<0>(rows.data(), down.At(r), s.ch, channels, line);
        continue;
      }
#endif
      for (int n = 0; n < channels; ++n) line[n] = DownOne(rows.data(), down.At(r), s.ch, n);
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
