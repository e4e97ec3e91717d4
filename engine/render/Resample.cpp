#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine {

bool BilinearLoopAvailable() {
#if defined(__SSE2__)
  return true;
#else
  return false;
#endif
}

BilinearPath BestBilinearPath() {
#if defined(__SSE2__)
  static const BilinearPath best = __builtin_cpu_supports("avx2") ? BilinearPath::Avx2 : BilinearPath::Sse2;
  return best;
#else
  return BilinearPath::Sse2;
#endif
}

#if defined(__SSE2__)
namespace {

// Where one target pixel samples: the top-left tap and seven-bit weights, as
// pixman uses.
struct Tap {
  int u, v, wx, wy;
};

inline Tap TapAt(int64_t u, int64_t v) { return {int(u >> 16), int(v >> 16), int(u >> 9) & 0x7f, int(v >> 9) & 0x7f}; }

// One pixel, bilinear: (top pair / bottom pair) blended by wx, wy. Each pair
// holds two neighbouring pixels in its low 64 bits. The result as words
// (b, g, r, a) in the low half.
inline __m128i Bilinear1(__m128i topPair, __m128i bottomPair, int wx, int wy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(topPair, zero);
  const __m128i bottom = _mm_unpacklo_epi8(bottomPair, zero);
  const __m128i vert = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(128 - wy))),
                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy))));
  const __m128i pairs = _mm_unpacklo_epi16(vert, _mm_srli_si128(vert, 8));
  const __m128i weights = _mm_set1_epi32(int(uint32_t(wx) << 16 | uint32_t(128 - wx)));
  __m128i sum = _mm_madd_epi16(pairs, weights);
  sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << 13)), 14);
  return _mm_packs_epi32(sum, zero);
}

// Words of sampled pixels, tinted (rounded, as pixman's masks round), onto
// words of the target's pixels. `d` is read only when the pixels do not
// cover the target.
template <typename LoadTarget>
inline __m128i Paint(__m128i s, LoadTarget d, __m128i factors, bool tinted, bool additive) {
  if (tinted) s = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, factors), _mm_set1_epi16(128)), 8);
  if (additive) return _mm_adds_epu16(s, d());  // saturated by the byte pack
  // Opaque samples (most of a photo) cover what lies beneath.
  if ((_mm_movemask_epi8(_mm_cmpeq_epi16(s, _mm_set1_epi16(255))) & 0xc0c0) == 0xc0c0) return s;
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(d(), _mm_sub_epi16(_mm_set1_epi16(255), a)), _mm_set1_epi16(128));
  t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  return _mm_add_epi16(s, t);
}

// The crop as plain values, copied into each loop: the SIMD stores may alias
// anything, and reloading the picture's fields after each one costs more than
// the sampling.
struct Sampler {
  const uint8_t* base;  // the crop's top-left pixel
  ptrdiff_t stride;
  int cropW, cropH;
  bool pad;

  bool Inside(const Tap& t) const { return t.u >= 0 && t.v >= 0 && t.u + 1 < cropW && t.v + 1 < cropH; }
  // Whether the pixel samples anything at all.
  bool Touches(const Tap& t) const { return pad || (t.u >= -1 && t.v >= -1 && t.u < cropW && t.v < cropH); }
  const uint32_t* Row(int v) const { return reinterpret_cast<const uint32_t*>(base + v * stride); }
  uint32_t At(int u, int v) const {
    if (pad) return Row(std::clamp(v, 0, cropH - 1))[std::clamp(u, 0, cropW - 1)];
    if (u < 0 || v < 0 || u >= cropW || v >= cropH) return 0;
    return Row(v)[u];
  }
  __m128i Pair(const Tap& t, int dv) const {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row(t.v + dv) + t.u));
  }
  __m128i Sample(const Tap& t) const {
    if (Inside(t)) return Bilinear1(Pair(t, 0), Pair(t, 1), t.wx, t.wy);
    return Bilinear1(_mm_set_epi32(0, 0, int(At(t.u + 1, t.v)), int(At(t.u, t.v))),
                     _mm_set_epi32(0, 0, int(At(t.u + 1, t.v + 1)), int(At(t.u, t.v + 1))), t.wx, t.wy);
  }
};

// One pixel, whatever its taps: the edges, and rows' ends.
inline void PaintOne(const Sampler& s, const Tap& t, uint32_t* out, __m128i factors, bool tinted, bool additive) {
  if (!s.Touches(t)) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i p = Paint(
      s.Sample(t), [&] { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*out)), zero); }, factors, tinted, additive);
  *out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(p, zero)));
}

// Words of two sampled pixels onto the target's two.
inline void PaintTwoWords(__m128i words, uint32_t* out, __m128i factors, bool tinted, bool additive) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i p = Paint(
      words, [&] { return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero); }, factors,
      tinted, additive);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(p, zero));
}

// Two pixels whose taps lie inside the crop.
inline void PaintTwo(const Sampler& s, const Tap* t, uint32_t* out, __m128i factors, bool tinted, bool additive) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi64(s.Pair(t[0], 0), s.Pair(t[1], 0));
  const __m128i bottom = _mm_unpacklo_epi64(s.Pair(t[0], 1), s.Pair(t[1], 1));
  auto horizontal = [&](__m128i topWords, __m128i bottomWords, const Tap& k) {
    const __m128i vert = _mm_add_epi16(_mm_mullo_epi16(topWords, _mm_set1_epi16(short(128 - k.wy))),
                                       _mm_mullo_epi16(bottomWords, _mm_set1_epi16(short(k.wy))));
    const __m128i pairs = _mm_unpacklo_epi16(vert, _mm_srli_si128(vert, 8));
    const __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(int(uint32_t(k.wx) << 16 | uint32_t(128 - k.wx))));
    return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << 13)), 14);
  };
  const __m128i a = horizontal(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), t[0]);
  const __m128i b = horizontal(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), t[1]);
  PaintTwoWords(_mm_packs_epi32(a, b), out, factors, tinted, additive);
}

// Two pixels of a translation by whole pixels: each tap is its own pixel
// (zero weights), so the sampling is skipped.
inline void CopyTwo(const Sampler& s, const Tap* t, uint32_t* out, __m128i factors, bool tinted, bool additive) {
  const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.Row(t[0].v) + t[0].u));
  PaintTwoWords(_mm_unpacklo_epi8(pixels, _mm_setzero_si128()), out, factors, tinted, additive);
}

#define QUIB_AVX2 __attribute__((target("avx2")))

QUIB_AVX2 inline __m256i Broadcast2x16(int low, int high) {
  return _mm256_set_m128i(_mm_set1_epi16(short(high)), _mm_set1_epi16(short(low)));
}

// Words of four sampled pixels (0 1 | 2 3) onto the target's four.
// What is left of the target's 16-bit channels `d` under a cover letting
// `keep` / 255 through, d × keep / 255 rounded as pixman rounds.
QUIB_AVX2 inline __m256i Under(__m256i d, __m256i keep) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(d, keep), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

QUIB_AVX2 inline void PaintFourWords(__m256i p, uint32_t* out, const uint16_t f[4], bool tinted, bool additive) {
  const __m256i c128 = _mm256_set1_epi16(128);
  if (tinted) {
    const __m256i factors = _mm256_setr_epi16(f[0], f[1], f[2], f[3], f[0], f[1], f[2], f[3], f[0], f[1], f[2], f[3],
                                              f[0], f[1], f[2], f[3]);
    p = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, factors), c128), 8);
  }
  auto target = [&]() QUIB_AVX2 { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out))); };
  if (additive) {
    p = _mm256_adds_epu16(p, target());
  } else if ((uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(p, _mm256_set1_epi16(255)))) & 0xc0c0c0c0u) !=
             0xc0c0c0c0u) {
    // Opaque samples (most of a photo) cover what lies beneath.
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xff), 0xff);
    p = _mm256_add_epi16(p, Under(target(), _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
  }
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(p, p), _MM_SHUFFLE(3, 1, 2, 0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
}

// Four pixels whose taps lie inside the crop: pixels 0 and 2 in the low
// halves of the two lanes, 1 and 3 in the high halves.
QUIB_AVX2 void PaintFour(const Sampler s, const Tap* t, uint32_t* out, const uint16_t f[4], bool tinted,
                         bool additive) {
  const __m256i top = _mm256_set_m128i(_mm_unpacklo_epi64(s.Pair(t[2], 0), s.Pair(t[3], 0)),
                                       _mm_unpacklo_epi64(s.Pair(t[0], 0), s.Pair(t[1], 0)));
  const __m256i bottom = _mm256_set_m128i(_mm_unpacklo_epi64(s.Pair(t[2], 1), s.Pair(t[3], 1)),
                                          _mm_unpacklo_epi64(s.Pair(t[0], 1), s.Pair(t[1], 1)));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i round = _mm256_set1_epi32(1 << 13);
  const __m256i topEven = _mm256_unpacklo_epi8(top, zero), bottomEven = _mm256_unpacklo_epi8(bottom, zero);
  const __m256i topOdd = _mm256_unpackhi_epi8(top, zero), bottomOdd = _mm256_unpackhi_epi8(bottom, zero);
  const __m256i wyEven = Broadcast2x16(t[0].wy, t[2].wy), wyOdd = Broadcast2x16(t[1].wy, t[3].wy);
  const __m256i c128 = _mm256_set1_epi16(128);
  const __m256i vEven = _mm256_add_epi16(_mm256_mullo_epi16(topEven, _mm256_sub_epi16(c128, wyEven)),
                                         _mm256_mullo_epi16(bottomEven, wyEven));
  const __m256i vOdd = _mm256_add_epi16(_mm256_mullo_epi16(topOdd, _mm256_sub_epi16(c128, wyOdd)),
                                        _mm256_mullo_epi16(bottomOdd, wyOdd));
  auto wx = [](const Tap& k) { return int(uint32_t(k.wx) << 16 | uint32_t(128 - k.wx)); };
  const __m256i wxEven = _mm256_set_m128i(_mm_set1_epi32(wx(t[2])), _mm_set1_epi32(wx(t[0])));
  const __m256i wxOdd = _mm256_set_m128i(_mm_set1_epi32(wx(t[3])), _mm_set1_epi32(wx(t[1])));
  __m256i even = _mm256_madd_epi16(_mm256_unpacklo_epi16(vEven, _mm256_srli_si256(vEven, 8)), wxEven);
  __m256i odd = _mm256_madd_epi16(_mm256_unpacklo_epi16(vOdd, _mm256_srli_si256(vOdd, 8)), wxOdd);
  even = _mm256_srli_epi32(_mm256_add_epi32(even, round), 14);
  odd = _mm256_srli_epi32(_mm256_add_epi32(odd, round), 14);
  // Lane-wise packing puts the pixels in order: 0 1 | 2 3.
  PaintFourWords(_mm256_packs_epi32(even, odd), out, f, tinted, additive);
}

// Eight pixels straight from a crop row onto the target, as PaintFourWords
// paints four: unpacked by halves of each lane (0 1 | 4 5 and 2 3 | 6 7),
// packed back in order. Eight zero pixels leave the target as it was.
QUIB_AVX2 inline void PaintEight(const uint32_t* from, uint32_t* out, __m256i factors, bool tinted, bool additive) {
  const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  if (_mm256_testz_si256(src, src)) return;
  // Eight opaque pixels, untinted, cover what lies beneath.
  if (!tinted && !additive &&
      (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(src, _mm256_set1_epi8(-1)))) & 0x88888888u) == 0x88888888u) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), src);
    return;
  }
  const __m256i zero = _mm256_setzero_si256(), c128 = _mm256_set1_epi16(128), c255 = _mm256_set1_epi16(255);
  const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  auto paint = [&](__m256i p, __m256i d) QUIB_AVX2 {
    if (tinted) p = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, factors), c128), 8);
    if (additive) return _mm256_adds_epu16(p, d);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xff), 0xff);
    return _mm256_add_epi16(p, Under(d, _mm256_sub_epi16(c255, a)));
  };
  const __m256i lo = paint(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero));
  const __m256i hi = paint(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
}

// A whole-pixel shift a row at a time: pixels whose taps lie inside the
// crop go four at a time straight from its rows, the rest as the general
// loop paints them. Kept in one AVX2 function so the painting inlines.
QUIB_AVX2 void ShiftRows(const Sampler s, int dx, int dy, Image& target, int x0, int y0, int x1, int y1,
                         const BilinearPaint& paint, bool tinted) {
  const __m128i factors = _mm_setr_epi16(short(paint.factors[0]), short(paint.factors[1]), short(paint.factors[2]),
                                         short(paint.factors[3]), short(paint.factors[0]), short(paint.factors[1]),
                                         short(paint.factors[2]), short(paint.factors[3]));
  auto one = [&](int x, int v, uint32_t* out) {
    PaintOne(s, TapAt(int64_t(x + dx) * 65536, int64_t(v) * 65536), out, factors, tinted, paint.additive);
  };
  const uint16_t* f = paint.factors;
  const __m256i factors8 = _mm256_setr_epi16(f[0], f[1], f[2], f[3], f[0], f[1], f[2], f[3], f[0], f[1], f[2], f[3],
                                             f[0], f[1], f[2], f[3]);
  for (int y = y0; y < y1; ++y) {
    const int v = y + dy;
    uint32_t* out = target.Row(y);
    const bool rowInside = v >= 0 && v + 1 < s.cropH;
    const int a = rowInside ? std::clamp(-dx, x0, x1) : x1;
    const int b = rowInside ? std::clamp(s.cropW - 1 - dx, a, x1) : x1;
    int x = x0;
    for (; x < a; ++x) one(x, v, out + x);
    const uint32_t* from = rowInside ? s.Row(v) + dx : nullptr;
    for (; x + 8 <= b; x += 8) PaintEight(from + x, out + x, factors8, tinted, paint.additive);
    for (; x + 4 <= b; x += 4)
      PaintFourWords(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x))), out + x,
                     paint.factors, tinted, paint.additive);
    for (; x < x1; ++x) one(x, v, out + x);
  }
}

QUIB_AVX2 void UniformFour(uint32_t pixel, uint32_t* out, const uint16_t f[4], bool tinted, bool additive) {
  PaintFourWords(_mm256_cvtepu8_epi16(_mm_set1_epi32(int(pixel))), out, f, tinted, additive);
}

bool Tinted(const BilinearPaint& paint) {
  return paint.factors[0] != 256 || paint.factors[1] != 256 || paint.factors[2] != 256 || paint.factors[3] != 256;
}

template <int N, typename Group>
void Rows(const Sampler s, const Affine& m, Image& target, int x0, int y0, int x1, int y1, const BilinearPaint& paint,
          Group group) {
  const bool tinted = Tinted(paint);
  const __m128i factors = _mm_setr_epi16(short(paint.factors[0]), short(paint.factors[1]), short(paint.factors[2]),
                                         short(paint.factors[3]), short(paint.factors[0]), short(paint.factors[1]),
                                         short(paint.factors[2]), short(paint.factors[3]));
  // 16.16 steps along a target row; sampling points are pixel centres, moved
  // by half a pixel so the integer part names the top-left tap.
  const int64_t dux = std::llround(m.xx * 65536), dvx = std::llround(m.yx * 65536);
  for (int y = y0; y < y1; ++y) {
    const double cx = x0 + 0.5, cy = y + 0.5;
    int64_t u = std::llround((m.xx * cx + m.xy * cy + m.x0 - 0.5) * 65536);
    int64_t v = std::llround((m.yx * cx + m.yy * cy + m.y0 - 0.5) * 65536);
    uint32_t* out = target.Row(y);
    int x = x0;
    for (; x + N <= x1; x += N) {
      Tap t[N];
      bool inside = true;
      for (int i = 0; i < N; ++i, u += dux, v += dvx) {
        t[i] = TapAt(u, v);
        inside = inside && s.Inside(t[i]);
      }
      if (inside) {
        group(t, out + x);
      } else {
        for (int i = 0; i < N; ++i) PaintOne(s, t[i], out + x + i, factors, tinted, paint.additive);
      }
    }
    for (; x < x1; ++x, u += dux, v += dvx) PaintOne(s, TapAt(u, v), out + x, factors, tinted, paint.additive);
  }
}

}  // namespace

bool BlendBilinear(const Image& source, int cropX, int cropY, int cropW, int cropH, const Affine& m, Image& target,
                   int x0, int y0, int x1, int y1, const BilinearPaint& paint, BilinearPath path) {
  if (cropW <= 0 || cropH <= 0) return true;
  const Sampler s{source.pixels.data() + static_cast<size_t>(cropY) * source.stride + static_cast<size_t>(cropX) * 4,
                  source.stride, cropW, cropH, paint.padEdges};
  const bool tinted = Tinted(paint);
  // A pre-scaled copy lands on whole pixels unscaled: its taps carry zero
  // weights, so the same pixels come without the sampling. A uniform crop
  // gives its one pixel at every inside tap.
  const bool shift = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) &&
                     m.y0 == std::floor(m.y0);
  const uint32_t pixel = *s.Row(0);
  if (path == BilinearPath::Avx2 && BestBilinearPath() == BilinearPath::Avx2) {
    if (paint.uniform) {
      Rows<4>(s, m, target, x0, y0, x1, y1, paint,
              [&](const Tap*, uint32_t* out) { UniformFour(pixel, out, paint.factors, tinted, paint.additive); });
    } else if (shift && std::abs(m.x0) < (1 << 24) && std::abs(m.y0) < (1 << 24)) {
      ShiftRows(s, int(m.x0), int(m.y0), target, x0, y0, x1, y1, paint, tinted);
    } else {
      Rows<4>(s, m, target, x0, y0, x1, y1, paint,
              [&](const Tap* t, uint32_t* out) { PaintFour(s, t, out, paint.factors, tinted, paint.additive); });
    }
  } else {
    const __m128i factors = _mm_setr_epi16(short(paint.factors[0]), short(paint.factors[1]), short(paint.factors[2]),
                                           short(paint.factors[3]), short(paint.factors[0]), short(paint.factors[1]),
                                           short(paint.factors[2]), short(paint.factors[3]));
    const __m128i words = _mm_unpacklo_epi8(_mm_set1_epi32(int(pixel)), _mm_setzero_si128());
    if (paint.uniform) {
      Rows<2>(s, m, target, x0, y0, x1, y1, paint,
              [&](const Tap*, uint32_t* out) { PaintTwoWords(words, out, factors, tinted, paint.additive); });
    } else if (shift) {
      Rows<2>(s, m, target, x0, y0, x1, y1, paint,
              [&](const Tap* t, uint32_t* out) { CopyTwo(s, t, out, factors, tinted, paint.additive); });
    } else {
      Rows<2>(s, m, target, x0, y0, x1, y1, paint,
              [&](const Tap* t, uint32_t* out) { PaintTwo(s, t, out, factors, tinted, paint.additive); });
    }
  }
  return true;
}

namespace {

// A premultiplied pixel over another, per channel s + d × (255 − alpha) / 255
// rounded as pixman rounds, saturated.
uint32_t OverPixel(uint32_t s, uint32_t d) {
  const uint32_t keep = 255 - (s >> 24);
  uint32_t out = 0;
  for (int c = 0; c < 32; c += 8) {
    const uint32_t t = (d >> c & 0xff) * keep + 128;
    out |= std::min<uint32_t>(255, (s >> c & 0xff) + ((t + (t >> 8)) >> 8)) << c;
  }
  return out;
}

QUIB_AVX2 void OverSolidRows(Image& target, int x0, int y0, int x1, int y1, uint32_t pixel) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i words = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(pixel)), zero);
  const __m256i keep = _mm256_set1_epi16(short(255 - (pixel >> 24)));
  auto under = [&](__m256i d) QUIB_AVX2 { return _mm256_add_epi16(words, Under(d, keep)); };
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = target.Row(y);
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
      const __m256i out = _mm256_packus_epi16(under(_mm256_unpacklo_epi8(d, zero)), under(_mm256_unpackhi_epi8(d, zero)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), out);
    }
    for (; x < x1; ++x) row[x] = OverPixel(pixel, row[x]);
  }
}


QUIB_AVX2 void OverRows(const Image& source, int dx, int dy, Image& target, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    const uint32_t* from = source.Row(y - dy) - dx;
    uint32_t* row = target.Row(y);
    int x = x0;
    for (; x + 8 <= x1; x += 8) PaintEight(from + x, row + x, __m256i{}, false, false);
    for (; x < x1; ++x) row[x] = OverPixel(from[x], row[x]);
  }
}

}  // namespace

bool OverPicture(const Image& source, int dx, int dy, Image& target, int x0, int y0, int x1, int y1) {
  if (BestBilinearPath() != BilinearPath::Avx2) return false;
  x0 = std::max(x0, dx), y0 = std::max(y0, dy);
  x1 = std::min(x1, dx + source.width), y1 = std::min(y1, dy + source.height);
  if (x0 < x1 && y0 < y1) OverRows(source, dx, dy, target, x0, y0, x1, y1);
  return true;
}

bool OverSolid(Image& target, int x0, int y0, int x1, int y1, uint32_t pixel) {
  if (BestBilinearPath() != BilinearPath::Avx2) return false;
  OverSolidRows(target, x0, y0, x1, y1, pixel);
  return true;
}

#else

bool BlendBilinear(const Image&, int, int, int, int, const Affine&, Image&, int, int, int, int, const BilinearPaint&,
                   BilinearPath) {
  return false;
}

bool OverSolid(Image&, int, int, int, int, uint32_t) { return false; }
bool OverPicture(const Image&, int, int, Image&, int, int, int, int) { return false; }

#endif

}  // namespace engine
