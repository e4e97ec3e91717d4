/*
 * Turns a BGRA picture into yuv420p planes in fixed point, with SSE2 and AVX2 kernels that compute
 * the same sums as the plain loops. BgraToYuv420 checks the size, picks the kernels and splits the
 * chroma rows into bands. In a band, source rows give luma straight to the output and half-width
 * chroma to a ring of eight rows, from which eight taps make each chroma row. A vector kernel
 * returns how many samples it wrote and the scalar loop of that stage carries on from there, so
 * the width need not fit a register. BgraToYuv420Swscale takes the swscale route instead.
 */
#include "platform/recorder/YuvConvert.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUIB_YUV_X86 1
#endif

namespace platform {

namespace {

// Fixed point: coefficients in 1/32768. Luma rounds straight to 8 bits; chroma
// keeps (C - 128) * 64 per pixel pair until the vertical filter, whose taps are
// in 1/4096, so the filtered sum is (C - 128) * 2^18.
constexpr int Q(double c) { return static_cast<int>(c * 32768.0 + (c < 0 ? -0.5 : 0.5)); }

// BT.709 luma weights; green takes the remainder so the three add up to 1.
constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1.0 - kKr - kKb;
constexpr double kYScale = 219.0 / 255.0, kCScale = 224.0 / 255.0;

// These come to 5983, 20127 and 2032. Each must stay below 32768, because the vector kernels hold
// coefficients as signed 16-bit words.
constexpr int kYr = Q(kKr * kYScale), kYg = Q(kKg * kYScale), kYb = Q(kKb * kYScale);
// The black level 16 plus one half, both in 1/32768, so the final shift rounds. White gives (28142
// * 255 + 540672) >> 15 = 235 and black gives 16.
constexpr int kYOffset = (16 << 15) + (1 << 14);
// Each chroma row's coefficients sum to zero so grey stays exactly 128.
constexpr int kUb = Q(0.5 * kCScale), kUr = Q(-kKr / (2 * (1 - kKb)) * kCScale), kUg = -kUb - kUr;
constexpr int kVr = Q(0.5 * kCScale), kVb = Q(-kKb / (2 * (1 - kKr)) * kCScale), kVg = -kVr - kVb;
// For two pure blue pixels b is 510, and (14392 * 510 + 512) >> 10 = 7168, which is 112 * 64.
// Chroma words therefore stay within -7168..7168, and two of them can be added in 16 bits.
constexpr int kPairShift = 10;  // (sum of two pixels) * 2^15 -> value * 2^6

// Mitchell-Netravali with B = 0, C = 0.6 (swscale's bicubic) at 2:1, sampled
// at 1.75, 1.25, 0.75 and 0.25 of its support; outermost tap first, the other
// four mirror these.
constexpr double Bicubic(double x) {
  constexpr double B = 0.0, C = 0.6;
  x = x < 0 ? -x : x;
  if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  if (x < 2) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
  return 0;
}
// The weights at the four distances are -0.028125, -0.084375, 0.240625 and 0.871875, so this sum
// is 2 and Tap scales by 2048.
constexpr double kTapSum = 2 * (Bicubic(1.75) + Bicubic(1.25) + Bicubic(0.75) + Bicubic(0.25));
constexpr int Tap(double x) {
  const double w = Bicubic(x) / kTapSum * 4096.0;
  // The cast drops the fraction, so half is added away from zero first: -57.6 becomes -58, not
  // -57.
  return static_cast<int>(w + (w < 0 ? -0.5 : 0.5));
}
// The taps are -58, -173 and 493. The innermost one below takes the rest, 1786, so rounding cannot
// shift the level of a flat area.
constexpr int kW0 = Tap(1.75), kW1 = Tap(1.25), kW2 = Tap(0.75);
constexpr int kW3 = 2048 - kW0 - kW1 - kW2;  // taps sum to exactly 4096
constexpr int kVShift = 18;

// Needed for chroma because the outer taps are negative: a sharp colour edge can overshoot to
// about 128 + 137 = 265 or 128 - 137 = -9.
inline uint8_t ClampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void LumaScalar(const uint8_t* p, uint8_t* y, int from, int n) {
  for (int i = from; i < n; ++i) {
    const uint8_t* q = p + 4 * i;
    // No clamp is needed, since the weights are positive and the result runs from 16 to 235. Bytes
    // are in B, G, R, A order.
    y[i] = static_cast<uint8_t>((kYb * q[0] + kYg * q[1] + kYr * q[2] + kYOffset) >> 15);
  }
}

// pairs: output samples, one per two pixels.
void ChromaScalar(const uint8_t* p, int16_t* u, int16_t* v, int from, int pairs) {
  for (int i = from; i < pairs; ++i) {
    const uint8_t* q = p + 8 * i;
    // The pair is summed, not averaged; the division by two is part of kPairShift.
    const int b = q[0] + q[4], g = q[1] + q[5], r = q[2] + q[6];
    u[i] = static_cast<int16_t>((kUb * b + kUg * g + kUr * r + (1 << (kPairShift - 1))) >> kPairShift);
    v[i] = static_cast<int16_t>((kVb * b + kVg * g + kVr * r + (1 << (kPairShift - 1))) >> kPairShift);
  }
}

// r: the eight source rows, top first.
void VerticalScalar(const int16_t* const* r, uint8_t* out, int from, int n) {
  for (int i = from; i < n; ++i) {
    const int sum = kW0 * (r[0][i] + r[7][i]) + kW1 * (r[1][i] + r[6][i]) + kW2 * (r[2][i] + r[5][i]) +
                    kW3 * (r[3][i] + r[4][i]);
    // Half of 2^18 is added before the shift so it rounds to nearest. A flat 7168 in all eight
    // rows sums to 112 * 2^18 and gives 240.
    out[i] = ClampByte(128 + ((sum + (1 << (kVShift - 1))) >> kVShift));
  }
}

#ifdef QUIB_YUV_X86

// Two 32-bit sums per pixel (B*cb + G*cg, R*cr) from madd; adds each pixel's
// pair, giving four pixels in order from two registers of two pixels each.
inline __m128i PixelSums(__m128i a, __m128i b) {
  // The casts only relabel the bits. They are there because SSE2 can pick 32-bit lanes from two
  // registers at once only through the float shuffle.
  const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Converts whole groups of eight pixels and returns how many it did; the 0 to 7 left over are the
// caller's.
int LumaSse2(const uint8_t* p, uint8_t* y, int n) {
  const __m128i zero = _mm_setzero_si128();
  // The zero in every fourth place cancels alpha when madd multiplies and adds neighbouring words.
  const __m128i c = _mm_setr_epi16(kYb, kYg, kYr, 0, kYb, kYg, kYr, 0);
  const __m128i offset = _mm_set1_epi32(kYOffset);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i + 16));
    __m128i y0 = PixelSums(_mm_madd_epi16(_mm_unpacklo_epi8(p0, zero), c), _mm_madd_epi16(_mm_unpackhi_epi8(p0, zero), c));
    __m128i y1 = PixelSums(_mm_madd_epi16(_mm_unpacklo_epi8(p1, zero), c), _mm_madd_epi16(_mm_unpackhi_epi8(p1, zero), c));
    y0 = _mm_srai_epi32(_mm_add_epi32(y0, offset), 15);
    y1 = _mm_srai_epi32(_mm_add_epi32(y1, offset), 15);
    const __m128i words = _mm_packs_epi32(y0, y1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y + i), _mm_packus_epi16(words, words));
  }
  return i;
}

// Four pixels' channels as words, each pair of neighbours summed: the two
// pair sums in order.
inline __m128i PairSums(__m128i p, __m128i zero) {
  // Channels are widened to 16 bits before adding, as a pair can reach 510. The byte shift then
  // moves the second pixel of each half onto the first.
  const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
  return _mm_unpacklo_epi64(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)), _mm_add_epi16(hi, _mm_srli_si128(hi, 8)));
}

// Takes four pairs, or 32 source bytes, a step and returns the number of pairs done. It applies
// the same rounding and shift as ChromaScalar, so where it stops does not show in the result.
int ChromaSse2(const uint8_t* p, int16_t* u, int16_t* v, int pairs) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i cu = _mm_setr_epi16(kUb, kUg, kUr, 0, kUb, kUg, kUr, 0);
  const __m128i cv = _mm_setr_epi16(kVb, kVg, kVr, 0, kVb, kVg, kVr, 0);
  const __m128i round = _mm_set1_epi32(1 << (kPairShift - 1));
  int i = 0;
  for (; i + 4 <= pairs; i += 4) {
    const __m128i a = PairSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * i)), zero);
    const __m128i b = PairSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * i + 16)), zero);
    const __m128i us = _mm_srai_epi32(_mm_add_epi32(PixelSums(_mm_madd_epi16(a, cu), _mm_madd_epi16(b, cu)), round), kPairShift);
    const __m128i vs = _mm_srai_epi32(_mm_add_epi32(PixelSums(_mm_madd_epi16(a, cv), _mm_madd_epi16(b, cv)), round), kPairShift);
    // U lands in the low half and V in the high half, which the two stores below split again.
    // Values stay within 7168 either way, so the saturating pack changes none.
    const __m128i both = _mm_packs_epi32(us, vs);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(u + i), both);
    _mm_storeh_pd(reinterpret_cast<double*>(v + i), _mm_castsi128_pd(both));
  }
  return i;
}

int VerticalSse2(const int16_t* const* r, uint8_t* out, int n) {
  // The order of the weights must match the unpacking below: s3 and s2 alternate, so each madd
  // gives kW3 * s3 + kW2 * s2 for one sample.
  const __m128i w32 = _mm_setr_epi16(kW3, kW2, kW3, kW2, kW3, kW2, kW3, kW2);
  const __m128i w10 = _mm_setr_epi16(kW1, kW0, kW1, kW0, kW1, kW0, kW1, kW0);
  const __m128i round = _mm_set1_epi32(1 << (kVShift - 1));
  const __m128i mid = _mm_set1_epi16(128);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    auto row = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[k] + i)); };
    // Mirrored rows share a tap, so they are added first. The sum is at most 14336 either way and
    // fits a signed word.
    const __m128i s0 = _mm_add_epi16(row(0), row(7)), s1 = _mm_add_epi16(row(1), row(6));
    const __m128i s2 = _mm_add_epi16(row(2), row(5)), s3 = _mm_add_epi16(row(3), row(4));
    __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(s3, s2), w32), _mm_madd_epi16(_mm_unpacklo_epi16(s1, s0), w10));
    __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(s3, s2), w32), _mm_madd_epi16(_mm_unpackhi_epi16(s1, s0), w10));
    lo = _mm_srai_epi32(_mm_add_epi32(lo, round), kVShift);
    hi = _mm_srai_epi32(_mm_add_epi32(hi, round), kVShift);
    // The offset goes on while the values are still words; the unsigned pack that follows does the
    // clamping to 0..255.
    const __m128i words = _mm_add_epi16(_mm_packs_epi32(lo, hi), mid);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
  return i;
}

// Lets single functions use AVX2 while the rest is built for a plainer processor. They may run
// only after BestSimdPath has found AVX2, which KernelsFor sees to.
#define QUIB_AVX2 __attribute__((target("avx2")))

QUIB_AVX2 inline __m256i PixelSums(__m256i a, __m256i b) {
  const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
  return _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                          _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The same sums as LumaSse2 for sixteen pixels a step, with extra reordering because most AVX2
// instructions work on each 128-bit half separately.
QUIB_AVX2 int LumaAvx2(const uint8_t* p, uint8_t* y, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c = _mm256_setr_epi16(kYb, kYg, kYr, 0, kYb, kYg, kYr, 0, kYb, kYg, kYr, 0, kYb, kYg, kYr, 0);
  const __m256i offset = _mm256_set1_epi32(kYOffset);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i + 32));
    // Lane-wise unpacking keeps pixels 0-3 | 4-7 in order within each register.
    __m256i y0 = PixelSums(_mm256_madd_epi16(_mm256_unpacklo_epi8(p0, zero), c),
                           _mm256_madd_epi16(_mm256_unpackhi_epi8(p0, zero), c));
    __m256i y1 = PixelSums(_mm256_madd_epi16(_mm256_unpacklo_epi8(p1, zero), c),
                           _mm256_madd_epi16(_mm256_unpackhi_epi8(p1, zero), c));
    y0 = _mm256_srai_epi32(_mm256_add_epi32(y0, offset), 15);
    y1 = _mm256_srai_epi32(_mm256_add_epi32(y1, offset), 15);
    // The pack interleaves the halves as pixels 0-3, 8-11, 4-7, 12-15. Swapping the middle two
    // quarters restores the order.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(y0, y1), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i),
                     _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
  }
  return i;
}

QUIB_AVX2 inline __m256i PairSums(__m256i p, __m256i zero) {
  const __m256i lo = _mm256_unpacklo_epi8(p, zero), hi = _mm256_unpackhi_epi8(p, zero);
  return _mm256_unpacklo_epi64(_mm256_add_epi16(lo, _mm256_srli_si256(lo, 8)),
                               _mm256_add_epi16(hi, _mm256_srli_si256(hi, 8)));
}

// Eight pairs a step. Unlike luma, a and b each cover eight pixels that shrink to four sums, so
// PixelSums mixes the halves and the 32-bit results must be put in order before packing.
QUIB_AVX2 int ChromaAvx2(const uint8_t* p, int16_t* u, int16_t* v, int pairs) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i cu = _mm256_setr_epi16(kUb, kUg, kUr, 0, kUb, kUg, kUr, 0, kUb, kUg, kUr, 0, kUb, kUg, kUr, 0);
  const __m256i cv = _mm256_setr_epi16(kVb, kVg, kVr, 0, kVb, kVg, kVr, 0, kVb, kVg, kVr, 0, kVb, kVg, kVr, 0);
  const __m256i round = _mm256_set1_epi32(1 << (kPairShift - 1));
  // PixelSums leaves pairs 0 1 4 5 | 2 3 6 7.
  const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  int i = 0;
  for (; i + 8 <= pairs; i += 8) {
    const __m256i a = PairSums(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8 * i)), zero);
    const __m256i b = PairSums(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8 * i + 32)), zero);
    __m256i us = PixelSums(_mm256_madd_epi16(a, cu), _mm256_madd_epi16(b, cu));
    __m256i vs = PixelSums(_mm256_madd_epi16(a, cv), _mm256_madd_epi16(b, cv));
    us = _mm256_permutevar8x32_epi32(_mm256_srai_epi32(_mm256_add_epi32(us, round), kPairShift), order);
    vs = _mm256_permutevar8x32_epi32(_mm256_srai_epi32(_mm256_add_epi32(vs, round), kPairShift), order);
    // Packing gives U 0-3, V 0-3, U 4-7, V 4-7; the swap gathers all of U in the low half and all
    // of V in the high half.
    const __m256i both = _mm256_permute4x64_epi64(_mm256_packs_epi32(us, vs), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u + i), _mm256_castsi256_si128(both));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), _mm256_extracti128_si256(both, 1));
  }
  return i;
}

QUIB_AVX2 inline __m256i LoadRow(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

QUIB_AVX2 int VerticalAvx2(const int16_t* const* r, uint8_t* out, int n) {
  // One 32-bit value holds two weights, the low word for the first row sum of each unpacked pair.
  const __m256i w32 = _mm256_set1_epi32((kW2 << 16) | (kW3 & 0xffff));
  // The mask matters here: kW1 is -173, and without it the sign bits would overwrite kW0 in the
  // upper word.
  const __m256i w10 = _mm256_set1_epi32((kW0 << 16) | (kW1 & 0xffff));
  const __m256i round = _mm256_set1_epi32(1 << (kVShift - 1));
  const __m256i mid = _mm256_set1_epi16(128);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i s0 = _mm256_add_epi16(LoadRow(r[0] + i), LoadRow(r[7] + i));
    const __m256i s1 = _mm256_add_epi16(LoadRow(r[1] + i), LoadRow(r[6] + i));
    const __m256i s2 = _mm256_add_epi16(LoadRow(r[2] + i), LoadRow(r[5] + i));
    const __m256i s3 = _mm256_add_epi16(LoadRow(r[3] + i), LoadRow(r[4] + i));
    __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(s3, s2), w32),
                                  _mm256_madd_epi16(_mm256_unpacklo_epi16(s1, s0), w10));
    __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(s3, s2), w32),
                                  _mm256_madd_epi16(_mm256_unpackhi_epi16(s1, s0), w10));
    lo = _mm256_srai_epi32(_mm256_add_epi32(lo, round), kVShift);
    hi = _mm256_srai_epi32(_mm256_add_epi32(hi, round), kVShift);
    // Lane-wise packing undoes the lane-wise unpacking: samples stay in order.
    const __m256i words = _mm256_add_epi16(_mm256_packs_epi32(lo, hi), mid);
    // Packing the register with itself repeats each half's eight bytes, so the swap brings both
    // halves together in the low 128 bits that are stored.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
  }
  // A row of 360 leaves eight: one SSE2 step instead of the scalar tail.
  if (i + 8 <= n) {
    const int16_t* rest[8];
    // The row pointers move on by the samples already done, since VerticalSse2 counts from zero.
    // At most 15 samples remain, so it takes a single step.
    for (int t = 0; t < 8; ++t) rest[t] = r[t] + i;
    i += VerticalSse2(rest, out + i, n - i);
  }
  return i;
}

#endif  // QUIB_YUV_X86

// One function per stage, all from the same path. Each returns how many leading samples it wrote,
// never more than the count it was given.
struct Kernels {
  int (*luma)(const uint8_t*, uint8_t*, int);
  int (*chroma)(const uint8_t*, int16_t*, int16_t*, int);
  int (*vertical)(const int16_t* const*, uint8_t*, int);
};

// Returning 0 leaves the entire row to the scalar loop, so ConvertBand needs no separate scalar
// branch.
int NoLuma(const uint8_t*, uint8_t*, int) { return 0; }
int NoChroma(const uint8_t*, int16_t*, int16_t*, int) { return 0; }
int NoVertical(const int16_t* const*, uint8_t*, int) { return 0; }

Kernels KernelsFor(SimdPath path) {
  // Relies on SimdPath being declared from slowest to fastest; a new path must keep that order or
  // the fallback picks wrongly.
  path = std::min(path, BestSimdPath());
#ifdef QUIB_YUV_X86
  if (path == SimdPath::Avx2) return {LumaAvx2, ChromaAvx2, VerticalAvx2};
  if (path == SimdPath::Sse2) return {LumaSse2, ChromaSse2, VerticalSse2};
#endif
  return {NoLuma, NoChroma, NoVertical};
}

}  // namespace

SimdPath BestSimdPath() {
#ifdef QUIB_YUV_X86
  // The processor is asked on the first call and the answer is kept for later ones.
  static const SimdPath best = __builtin_cpu_supports("avx2") ? SimdPath::Avx2 : SimdPath::Sse2;
  return best;
#else
  return SimdPath::Scalar;
#endif
}

const char* SimdPathName(SimdPath path) {
  switch (path) {
    case SimdPath::Avx2: return "avx2";
    case SimdPath::Sse2: return "sse2";
    case SimdPath::Scalar: break;
  }
  return "scalar";
}

namespace {

// Chroma rows [cy0, cy1) and the luma rows they cover. A chroma row reads the
// eight source rows around its pair, so a band also takes the chroma of the
// rows just outside it; each value is computed as it would be in one pass.
void ConvertBand(const uint8_t* bgra, int stride, int width, int height, const YuvPlanes& out, const Kernels& k,
                 int cy0, int cy1) {
  const int cw = width / 2;
  // The eight source rows a chroma row needs, by row number modulo eight; rows
  // past the edges repeat the edge row, as swscale's filter does.
  thread_local std::vector<int16_t> ring;
  // Eight rows of U followed by eight of V. The buffer belongs to the thread and keeps its old
  // contents between bands, which is harmless because a band converts each row before reading it.
  ring.resize(static_cast<size_t>(cw) * 16);
  auto uRow = [&](int row) { return ring.data() + static_cast<size_t>(row & 7) * cw; };
  auto vRow = [&](int row) { return ring.data() + static_cast<size_t>(8 + (row & 7)) * cw; };

  // A band from chroma row 64 starts at source row 125 and needs rows up to 132 first. Eight rows
  // in a run have different slots modulo eight; each later chroma row replaces the two oldest.
  int done = std::max(0, 2 * cy0 - 3);  // source rows converted so far
  for (int cy = cy0; cy < cy1; ++cy) {
    const int last = std::min(2 * cy + 4, height - 1);
    for (; done <= last; ++done) {
      const uint8_t* p = bgra + static_cast<size_t>(done) * stride;
      // The extra rows around a band are read for chroma only. Their luma belongs to the
      // neighbouring band, so no two bands write the same output row.
      if (done >= 2 * cy0 && done < 2 * cy1) {
        uint8_t* y = out.y + static_cast<size_t>(done) * out.yStride;
        LumaScalar(p, y, k.luma(p, y, width), width);
      }
      int16_t* u = uRow(done);
      int16_t* v = vRow(done);
      // The kernel runs first, as an argument, and its return value is where the scalar loop
      // begins.
      ChromaScalar(p, u, v, k.chroma(p, u, v, cw), cw);
    }
    const int16_t* ur[8];
    const int16_t* vr[8];
    for (int t = 0; t < 8; ++t) {
      // For chroma row 0 the wanted rows -3 to 4 become 0, 0, 0, 0, 1, 2, 3, 4. The clamp also
      // keeps the ring from being asked for a row that was not converted.
      const int row = std::clamp(2 * cy - 3 + t, 0, height - 1);
      ur[t] = uRow(row);
      vr[t] = vRow(row);
    }
    uint8_t* u = out.u + static_cast<size_t>(cy) * out.uStride;
    uint8_t* v = out.v + static_cast<size_t>(cy) * out.vStride;
    VerticalScalar(ur, u, k.vertical(ur, u, cw), cw);
    VerticalScalar(vr, v, k.vertical(vr, v, cw), cw);
  }
}

}  // namespace

void BgraToYuv420(const uint8_t* bgra, int stride, int width, int height, const YuvPlanes& out, SimdPath path,
                  engine::BandPool* bands) {
  if (width <= 0 || height <= 0 || width % 2 || height % 2)
    throw std::invalid_argument("yuv420p needs an even, positive size, got " + std::to_string(width) + "x" +
                                std::to_string(height));
  const Kernels k = KernelsFor(path);
  // Bands are counted in chroma rows, so the two luma rows of a pair stay together. The lambda
  // holds references to locals, so the bands must be finished before this function returns.
  engine::ForBands(bands, 0, height / 2, 64,
                   [&](int cy0, int cy1) { ConvertBand(bgra, stride, width, height, out, k, cy0, cy1); });
}

void BgraToYuv420Swscale(const uint8_t* bgra, int stride, int width, int height, const YuvPlanes& out) {
  SwsContext* c = sws_alloc_context();
  if (!c) throw std::bad_alloc();
  // Sizes, formats and flags have to be set before sws_init_context, which builds the filters from
  // them.
  av_opt_set_int(c, "srcw", width, 0);
  av_opt_set_int(c, "srch", height, 0);
  av_opt_set_int(c, "src_format", AV_PIX_FMT_BGRA, 0);
  av_opt_set_int(c, "dstw", width, 0);
  av_opt_set_int(c, "dsth", height, 0);
  av_opt_set_int(c, "dst_format", AV_PIX_FMT_YUV420P, 0);
  av_opt_set_int(c, "sws_flags", SWS_BICUBIC, 0);
  if (sws_init_context(c, nullptr, nullptr) < 0) {
    sws_freeContext(c);
    throw std::runtime_error("swscale set-up failed");
  }
  // The 1 and 0 after the tables mark full-range input and limited-range output; brightness is
  // unchanged, and 1 << 16 means a factor of one for contrast and saturation.
  sws_setColorspaceDetails(c, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16,
                           1 << 16);
  const uint8_t* src[] = {bgra};
  const int srcStride[] = {stride};
  uint8_t* dst[] = {out.y, out.u, out.v};
  const int dstStride[] = {out.yStride, out.uStride, out.vStride};
  sws_scale(c, src, srcStride, 0, height, dst, dstStride);
  sws_freeContext(c);
}

}  // namespace platform
