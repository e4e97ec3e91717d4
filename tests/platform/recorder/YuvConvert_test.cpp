// The recorder's BGRA -> yuv420p conversion against swscale's (bicubic, BT.709
// limited range), and its SIMD paths and band split against the scalar one.

#include "platform/recorder/YuvConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

// The chroma planes have half the width and height, so both should be even. v takes its size from
// u, which works because u is declared before it.
struct Picture {
  int width, height;
  std::vector<uint8_t> y, u, v;
  Picture(int w, int h)
      : width(w), height(h), y(static_cast<size_t>(w) * h), u(static_cast<size_t>(w / 2) * (h / 2)), v(u.size()) {}
  // The pointers borrow from the vectors and are valid while this Picture lives. Rows are packed
  // without padding, so each stride equals its plane's width.
  YuvPlanes Planes() { return {y.data(), width, u.data(), width / 2, v.data(), width / 2}; }
};

// The patterns differ in what they stress: random values, hard steps in both directions, smooth
// ramps, and fully saturated rows.
enum class Content { Noise, Edges, Gradient, Saturated };

// Noise is the worst case for the chroma filter; hard edges and saturated
// colours push its overshoot against the clamp.
std::vector<uint8_t> MakeBgra(int w, int h, Content content) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
  uint32_t state = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) {
        // The generator has a fixed start, so a failure repeats exactly. Noise takes the top byte
        // because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        switch (content) {
          case Content::Noise: q[c] = static_cast<uint8_t>(state >> 24); break;
          // Tiles are 3 pixels wide and 5 high, so their edges drift across the 2x2 chroma blocks.
          // Adding c puts neighbouring channels in opposite states: the first tile has blue 0,
          // green 255 and red 0.
          case Content::Edges: q[c] = ((x / 3 + y / 5 + c) % 2) ? 255 : 0; break;
          case Content::Gradient: q[c] = static_cast<uint8_t>((x * 7 + y * 3 + c * 50) & 255); break;
          // Exactly one channel is full in each pair of rows: blue in rows 0 and 1, red in 2 and
          // 3, green in 4 and 5. The colour thus jumps from one chroma row to the next.
          case Content::Saturated: q[c] = ((y / 2 + c) % 3 == 0) ? 255 : 0; break;
        }
      }
      q[3] = 255;
    }
  return p;
}

Picture Swscale(const std::vector<uint8_t>& bgra, int w, int h) {
  Picture out(w, h);
  BgraToYuv420Swscale(bgra.data(), w * 4, w, h, out.Planes());
  return out;
}

// The source is tightly packed at 4 bytes a pixel. Leaving bands null gives the run without a pool
// that the banded one is compared with.
Picture Ours(const std::vector<uint8_t>& bgra, int w, int h, SimdPath path, engine::BandPool* bands = nullptr) {
  Picture out(w, h);
  BgraToYuv420(bgra.data(), w * 4, w, h, out.Planes(), path, bands);
  return out;
}

// Subtraction happens in int, so 3 - 5 is -2 and does not wrap. The loop follows the length of a,
// so b must be at least as long.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

struct Case {
  const char* name;
  int width, height;
  Content content;
};

class YuvConvertCases : public testing::TestWithParam<Case> {};

TEST_P(YuvConvertCases, MatchesSwscaleWithinOneStepAndPathsAgree) {
  const Case& c = GetParam();
  const auto bgra = MakeBgra(c.width, c.height, c.content);
  // The scalar result is the common yardstick. It may differ from swscale by one step through
  // rounding, but the SIMD and banded results must equal it byte for byte, so output does not
  // depend on the processor or the number of bands.
  const Picture scalar = Ours(bgra, c.width, c.height, SimdPath::Scalar);
  // swscale shortens its filter for pictures under ten rows; ours keeps it.
  if (c.height >= 10) {
    const Picture reference = Swscale(bgra, c.width, c.height);
    EXPECT_LE(MaxDifference(scalar.y, reference.y), 1) << "Y";
    EXPECT_LE(MaxDifference(scalar.u, reference.u), 1) << "U";
    EXPECT_LE(MaxDifference(scalar.v, reference.v), 1) << "V";
  }
  for (SimdPath path : {SimdPath::Sse2, SimdPath::Avx2}) {
    // The comparison relies on SimdPath being ordered from the least to the most demanding. Paths
    // above the best one are skipped, since their instructions could stop the process on this
    // processor.
    if (path > BestSimdPath()) continue;
    const Picture simd = Ours(bgra, c.width, c.height, path);
    EXPECT_EQ(simd.y, scalar.y) << SimdPathName(path);
    EXPECT_EQ(simd.u, scalar.u) << SimdPathName(path);
    EXPECT_EQ(simd.v, scalar.v) << SimdPathName(path);
  }
  // Split into row bands, each band's edge rows read past it.
  engine::BandPool pool(4);
  // The pool is combined with the fastest path, so this covers splitting and SIMD together.
  const Picture banded = Ours(bgra, c.width, c.height, BestSimdPath(), &pool);
  EXPECT_EQ(banded.y, scalar.y) << "bands";
  EXPECT_EQ(banded.u, scalar.u) << "bands";
  EXPECT_EQ(banded.v, scalar.v) << "bands";
}

// The recording's size, and sizes that leave tails for every vector width and
// are shorter than the chroma filter.
INSTANTIATE_TEST_SUITE_P(Pictures, YuvConvertCases,
                         testing::Values(Case{"FrameNoise", 720, 1280, Content::Noise},
                                         Case{"FrameEdges", 720, 1280, Content::Edges},
                                         Case{"FrameGradient", 720, 1280, Content::Gradient},
                                         Case{"TailsNoise", 46, 14, Content::Noise},
                                         Case{"TailsSaturated", 62, 18, Content::Saturated},
                                         Case{"TwoRows", 34, 2, Content::Edges},
                                         Case{"Small", 8, 4, Content::Noise}),
                         [](const auto& info) { return std::string(info.param.name); });

// Expected values follow BT.709 in limited range, where luma spans 16 to 235 and chroma 16 to 240
// around 128. Pure red gives 16 + 219 * 0.2126 = 62.6, stored as 63, and grey 128 gives 16 + 219 *
// 128 / 255 = 125.9, stored as 126.
TEST(YuvConvert, KnownColoursLandOnTheirStudioLevels) {
  struct Colour {
    uint8_t b, g, r;
    int y, u, v;
  };
  for (const Colour& c : {Colour{0, 0, 0, 16, 128, 128}, Colour{255, 255, 255, 235, 128, 128},
                          Colour{128, 128, 128, 126, 128, 128}, Colour{0, 0, 255, 63, 102, 240},
                          Colour{255, 0, 0, 32, 240, 118}}) {
    std::vector<uint8_t> bgra(4 * 4 * 4);
    for (size_t i = 0; i < bgra.size(); i += 4) {
      bgra[i] = c.b;
      bgra[i + 1] = c.g;
      bgra[i + 2] = c.r;
      bgra[i + 3] = 255;
    }
    const Picture p = Ours(bgra, 4, 4, BestSimdPath());
    // Index 5 is row 1, column 1 of the 4x4 luma plane, and index 3 is the last entry of the 2x2
    // chroma planes. The picture is flat, so a chroma filter reaching past the edge must still
    // give the plain colour.
    EXPECT_EQ(p.y[5], c.y);
    EXPECT_EQ(p.u[3], c.u);
    EXPECT_EQ(p.v[3], c.v);
  }
}

// Width and height are made odd one at a time, so each needs its own check. Odd sizes cannot be
// halved into whole chroma samples. The source has three rows of 12 bytes and the target is 4x4,
// large enough for either call.
TEST(YuvConvert, RefusesOddSizes) {
  std::vector<uint8_t> bgra(3 * 3 * 4);
  Picture out(4, 4);
  EXPECT_THROW(BgraToYuv420(bgra.data(), 12, 3, 2, out.Planes()), std::invalid_argument);
  EXPECT_THROW(BgraToYuv420(bgra.data(), 12, 2, 3, out.Planes()), std::invalid_argument);
}

}  // namespace
}  // namespace platform
