/*
 * Works on premultiplied pixels packed as 32-bit ARGB: a gradient multiply, tone mixes, a channel
 * gain and a sideways sine shift. Colours and factors become integers before the rows start, so
 * the inner loops do no floating-point maths. The gradient, tone and light passes return a new
 * image and share rows out through ForBands; each band writes only its own rows, so they need no
 * lock. The wave runs on the calling thread and writes into the caller's image.
 */
#include "engine/render/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/BandPool.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounded a * b / 255 without a division, for inputs of 0..255: 255 and 128 give 32768, then 32896
// >> 8 = 128, so 255 acts as exactly one.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

}  // namespace

Image ApplyGradient(const Image& source, const GradientEffect& effect, BandPool* bands) {
  Image out(source.width, source.height);
  // Must come before the divisions by extent, which is 0 when both sides are 0.
  if (source.Empty()) return out;
  const double w = source.width, h = source.height;
  const double r = effect.rotation * kPi / 180.0;
  // Axis direction in pixel space; its length across the image is the extent
  // of the image's corners projected on it, so t spans 0..1 corner to corner.
  double ax, ay;
  if (effect.direction == GradientDirection::Horizontal) {
    ax = std::cos(r);
    ay = std::sin(r);
  } else {
    ax = -std::sin(r);
    ay = std::cos(r);
  }
  const double extent = std::abs(ax) * w + std::abs(ay) * h;
  const double cx = w * (0.5 + effect.offset2.x), cy = h * (0.5 + effect.offset2.y);
  const double dtx = ax / extent, dty = ay / extent;
  // t is 0.5 - offset at the moved centre. A plain horizontal gradient 100 pixels wide has t0 = 0,
  // so its first pixel centre lies at 0.005 and its last at 0.995.
  const double t0 = 0.5 - effect.offset - (cx * ax + cy * ay) / extent;

  // 256 steps are finer than any 8-bit gradient can show.
  std::array<std::array<uint32_t, 4>, 256> lut;
  std::array<uint32_t, 256> packed;
  for (int i = 0; i < 256; ++i) {
    const Color c = Color::Lerp(effect.color1, effect.color2, i / 255.0f);
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // The colours are premultiplied here, so their product with a premultiplied pixel is
    // premultiplied too. White at half alpha gives 128 in all four places.
    lut[i] = {q(a), q(c.r * a), q(c.g * a), q(c.b * a)};
    packed[i] = Pack(lut[i][0], lut[i][1], lut[i][2], lut[i][3]);
  }
  // t × 255 in 16.16 fixed point, stepped along each row.
  constexpr double kOne = 255.0 * 65536.0;
  const int64_t step = std::llround(dtx * kOne);
  // ForBands splits from twice the minimum, so images under 128 rows run in place.
  ForBands(bands, 0, source.height, 64, [&](int rowBegin, int rowEnd) {
    for (int y = rowBegin; y < rowEnd; ++y) {
      const uint32_t* in = source.Row(y);
      uint32_t* o = out.Row(y);
      // Each row starts from its own y, so the result does not depend on where bands are cut and
      // the rounding of step does not build up from row to row. Adding 32768, half a step, makes
      // the later shift round to the nearest entry.
      int64_t t = std::llround((t0 + dty * (y + 0.5) + dtx * 0.5) * kOne) + 32768;
      for (int x = 0; x < source.width; ++x, t += step) {
        const uint32_t p = in[x];
        // Clear and opaque white pixels are common (frames, text boxes, solid
        // rectangles) and need no multiply.
        if (p == 0) {
          o[x] = 0;
          continue;
        }
        // Offsets can push t outside the table on either side; those pixels take the end colours.
        const int i = static_cast<int>(std::clamp<int64_t>(t >> 16, 0, 255));
        if (p == 0xffffffffu) {
          o[x] = packed[i];
          continue;
        }
        const auto& m = lut[i];
        o[x] = Pack(Mul255(p >> 24, m[0]), Mul255(p >> 16 & 0xff, m[1]), Mul255(p >> 8 & 0xff, m[2]),
                    Mul255(p & 0xff, m[3]));
      }
    }
  });
  return out;
}

namespace {

// One toned pixel, then mixed with the original by k/256.
template <ToneMode M>
inline uint32_t TonePixel(uint32_t p, int k) {
  const int a = p >> 24, r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
  int tr, tg, tb;
  // The grey weights add up to 65536, so white stays 255 and no grey exceeds the pixel's largest
  // channel.
  if constexpr (M == ToneMode::Grayscale) {
    // Rec. 601 luma in 16.16 fixed point; premultiplied values stay premultiplied.
    tr = tg = tb = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
  } else if constexpr (M == ToneMode::Sepia) {
    // These weights add up to more than one: opaque white gives a red of 345, so each channel is
    // capped at alpha to stay premultiplied.
    tr = std::min(a, (25756 * r + 50397 * g + 12386 * b + 32768) >> 16);
    tg = std::min(a, (22872 * r + 44958 * g + 11010 * b + 32768) >> 16);
    tb = std::min(a, (17826 * r + 34996 * g + 8585 * b + 32768) >> 16);
  } else {
    // Inverting a premultiplied channel subtracts it from alpha, not from 255: alpha 128 with red
    // 32 gives 96.
    tr = a - r;
    tg = a - g;
    tb = a - b;
  }
  // k = 0 returns the original and k = 256 the toned value exactly, also for negative differences:
  // -10 gives -2432 >> 8 = -10.
  const int nr = r + (((tr - r) * k + 128) >> 8);
  const int ng = g + (((tg - g) * k + 128) >> 8);
  const int nb = b + (((tb - b) * k + 128) >> 8);
  return Pack(a, nr, ng, nb);
}

// Branch-free rows, so the compiler can vectorise them; an AVX2 clone is
// picked at load time where the processor has it (integer maths: the same
// pixels either way).
template <ToneMode M>
void ToneRow(const uint32_t* __restrict in, uint32_t* __restrict o, int n, int k) {
  for (int x = 0; x < n; ++x) o[x] = TonePixel<M>(in[x], k);
}

__attribute__((target_clones("avx2", "default"))) void GreyRow(const uint32_t* in, uint32_t* o, int n, int k) {
  ToneRow<ToneMode::Grayscale>(in, o, n, k);
}
__attribute__((target_clones("avx2", "default"))) void SepiaRow(const uint32_t* in, uint32_t* o, int n, int k) {
  ToneRow<ToneMode::Sepia>(in, o, n, k);
}
__attribute__((target_clones("avx2", "default"))) void NegativeRow(const uint32_t* in, uint32_t* o, int n, int k) {
  ToneRow<ToneMode::Negative>(in, o, n, k);
}

// The row function is passed in, so the mode is chosen once per image and not tested for each
// pixel.
template <typename Row>
void ToneRows(const Image& source, Image& out, int k, Row row, BandPool* bands) {
  ForBands(bands, 0, source.height, 64, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) row(source.Row(y), out.Row(y), source.width, k);
  });
}

}  // namespace

Image ApplyTone(const Image& source, ToneMode mode, float factor, BandPool* bands) {
  Image out(source.width, source.height);
  const int k = static_cast<int>(std::lround(std::clamp(factor, 0.0f, 1.0f) * 256.0f));
  switch (mode) {
    case ToneMode::Grayscale:
      ToneRows(source, out, k, GreyRow, bands);
      break;
    case ToneMode::Sepia:
      ToneRows(source, out, k, SepiaRow, bands);
      break;
    case ToneMode::Negative:
      ToneRows(source, out, k, NegativeRow, bands);
      break;
  }
  return out;
}

// Alpha passes through unchanged, and gain.a is not read.
Image ApplyLight(const Image& source, Color gain, BandPool* bands) {
  Image out(source.width, source.height);
  // 256 stands for one, so a gain of 0 leaves channels exact and -1 or less gives black. A gain of
  // 0.5 gives 384: a channel of 200 becomes 300, then is held to alpha.
  auto fixed = [](float v) { return static_cast<int>(std::lround(std::max(0.0f, 1.0f + v) * 256.0f)); };
  const int gr = fixed(gain.r), gg = fixed(gain.g), gb = fixed(gain.b);
  ForBands(bands, 0, source.height, 64, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint32_t* in = source.Row(y);
      uint32_t* o = out.Row(y);
      for (int x = 0; x < source.width; ++x) {
        const uint32_t p = in[x];
        const int a = p >> 24;
        const int r = std::min(a, static_cast<int>(((p >> 16 & 0xff) * gr + 128) >> 8));
        const int g = std::min(a, static_cast<int>(((p >> 8 & 0xff) * gg + 128) >> 8));
        const int b = std::min(a, static_cast<int>(((p & 0xff) * gb + 128) >> 8));
        o[x] = Pack(a, r, g, b);
      }
    }
  });
  return out;
}

// Source and target must not share pixels: a row shifted right reads neighbours to the left that
// would already be overwritten. If sizes differ, only the common top-left area is written.
void ApplyWave(const Image& source, Image& target, float amplitude, float waves, float phase) {
  const int w = std::min(source.width, target.width);
  const int h = std::min(source.height, target.height);
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y) {
    const double shift = amplitude * std::sin(2 * kPi * (waves * (y + 0.5) / h + phase));
    // Output x samples input x - shift, split into whole pixels and a 1/256 blend.
    const double s = -shift;
    // floor keeps the fraction positive for shifts either way. A shift of 2.25 gives s = -2.25,
    // whole = -3 and f = 192, so output 10 blends input 7 at 64/256 with input 8 at 192/256.
    const int whole = static_cast<int>(std::floor(s));
    // Rounding can give 256, which is still valid: p0 then weighs nothing and p1 comes out exact.
    const uint32_t f = static_cast<uint32_t>(std::lround((s - whole) * 256.0));
    const uint32_t* in = source.Row(y);
    uint32_t* o = target.Row(y);
    auto at = [&](int x) { return in[std::clamp(x, 0, w - 1)]; };
    for (int x = 0; x < w; ++x) {
      const uint32_t p0 = at(x + whole), p1 = at(x + whole + 1);
      if (f == 0 || p0 == p1) {
        o[x] = p0;
        continue;
      }
      // Blend two pixels at once: red/blue and alpha/green lanes.
      const uint32_t rb = ((p0 & 0xff00ff) * (256 - f) + (p1 & 0xff00ff) * f) >> 8 & 0xff00ff;
      // The weights add up to 256, so a lane reaches at most 255 * 256 and cannot spill into the
      // next. Alpha and green were shifted down first, so the product puts them back in place.
      const uint32_t ag = ((p0 >> 8 & 0xff00ff) * (256 - f) + (p1 >> 8 & 0xff00ff) * f) & 0xff00ff00;
      o[x] = rb | ag;
    }
  }
}

}  // namespace engine
