#include "engine/render/Resample.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

bool BilinearLoopAvailable() {
#if defined(__SSE2__)
  return true;
#else
  return false;
#endif
}

#if defined(__SSE2__)
namespace {

// Seven-bit weights as pixman uses: (top pair / bottom pair) blended by wx, wy.
// Each pair holds two neighbouring pixels in its low 64 bits.
inline uint32_t Bilinear(__m128i topPair, __m128i bottomPair, int wx, int wy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(topPair, zero);
  const __m128i bottom = _mm_unpacklo_epi8(bottomPair, zero);
  const __m128i vert = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(128 - wy))),
                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy))));
  const __m128i pairs = _mm_unpacklo_epi16(vert, _mm_srli_si128(vert, 8));
  const __m128i weights = _mm_set1_epi32(int(uint32_t(wx) << 16 | uint32_t(128 - wx)));
  __m128i sum = _mm_madd_epi16(pairs, weights);
  sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << 13)), 14);
  sum = _mm_packs_epi32(sum, zero);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

inline uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  if (a == 255) return s;
  if (s == 0) return d;
  const uint32_t k = 255 - a;
  uint32_t rb = (d & 0xff00ff) * k + 0x800080;
  rb = ((rb + (rb >> 8 & 0xff00ff)) >> 8) & 0xff00ff;
  uint32_t ag = (d >> 8 & 0xff00ff) * k + 0x800080;
  ag = (ag + (ag >> 8 & 0xff00ff)) & 0xff00ff00;
  return s + (rb | ag);  // premultiplied: no channel can pass 255
}

}  // namespace

bool BlendBilinear(const Image& source, int cropX, int cropY, int cropW, int cropH, const Affine& m, Image& target,
                   int x0, int y0, int x1, int y1) {
  if (cropW <= 0 || cropH <= 0) return true;
  // 16.16 steps along a target row; sampling points are pixel centres, moved
  // by half a pixel so the integer part names the top-left tap.
  const int64_t dux = std::llround(m.xx * 65536), dvx = std::llround(m.yx * 65536);
  auto at = [&](int u, int v) -> uint32_t {
    if (u < 0 || v < 0 || u >= cropW || v >= cropH) return 0;
    return source.Row(cropY + v)[cropX + u];
  };
  for (int y = y0; y < y1; ++y) {
    const double cx = x0 + 0.5, cy = y + 0.5;
    int64_t u = std::llround((m.xx * cx + m.xy * cy + m.x0 - 0.5) * 65536);
    int64_t v = std::llround((m.yx * cx + m.yy * cy + m.y0 - 0.5) * 65536);
    uint32_t* out = target.Row(y);
    for (int x = x0; x < x1; ++x, u += dux, v += dvx) {
      const int iu = int(u >> 16), iv = int(v >> 16);
      if (iu < -1 || iv < -1 || iu >= cropW || iv >= cropH) continue;
      const int wx = int(u >> 9) & 0x7f, wy = int(v >> 9) & 0x7f;
      uint32_t s;
      if (iu >= 0 && iv >= 0 && iu + 1 < cropW && iv + 1 < cropH) {
        const uint32_t* r0 = source.Row(cropY + iv) + cropX + iu;
        const uint32_t* r1 = source.Row(cropY + iv + 1) + cropX + iu;
        s = Bilinear(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)),
                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), wx, wy);
      } else {
        s = Bilinear(_mm_set_epi32(0, 0, int(at(iu + 1, iv)), int(at(iu, iv))),
                     _mm_set_epi32(0, 0, int(at(iu + 1, iv + 1)), int(at(iu, iv + 1))), wx, wy);
      }
      out[x] = Over(s, out[x]);
    }
  }
  return true;
}

#else

bool BlendBilinear(const Image&, int, int, int, int, const Affine&, Image&, int, int, int, int) { return false; }

#endif

}  // namespace engine
