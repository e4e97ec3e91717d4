/*
 * Checks the tile mask against a brute-force model. Each case marks the same boxes in a TileMask
 * and in a plain per-tile array, then counts how often the boxes returned for a clip cover each
 * pixel. Gaps, overlaps and spill past the clip or into unmarked tiles all end up as a wrong
 * count.
 */
#include "engine/render/TileMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>


namespace engine {
namespace {

constexpr int T = TileMask::kTile;

// The boxes hold every pixel of a marked tile inside the clip, once, and no other.
TEST(TileMask, BoxesCoverExactlyTheMarkedTilesInsideTheClip) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<TileMask::Box> marks;
    TileMask::Box clip;
  };
  // The seed is fixed and the values come from a plain remainder, so a failing case repeats
  // exactly.
  std::mt19937 random(7);
  std::vector<TileMask::Box> scattered;
  for (int i = 0; i < 25; ++i) {
    const int x = int(random() % 200), y = int(random() % 300);
    // Sides run from 1 to 20 pixels; a box starting at x = 199 may reach 219, past the picture.
    scattered.push_back({x, y, x + 1 + int(random() % 20), y + 1 + int(random() % 20)});
  }
  const Case cases[] = {
      {"nothing", 100, 70, {}, {0, 0, 100, 70}},
      {"one pixel", 100, 70, {{37, 20, 38, 21}}, {0, 0, 100, 70}},
      {"a frame of strips", 200, 300, {{0, 0, 200, 20}, {0, 280, 200, 300}, {0, 20, 18, 280}, {182, 20, 200, 280}}, {0, 0, 200, 300}},
      {"a picture across tiles, clipped", 200, 300, {{21, 40, 90, 75}}, {30, 50, 71, 300}},
      {"scattered boxes", 200, 300, scattered, {0, 0, 200, 300}},
      {"scattered, clip off the edges", 200, 300, scattered, {-5, 13, 170, 999}},
      {"marks outside the picture", 100, 70, {{-40, -40, 5, 3}, {95, 60, 400, 400}}, {0, 0, 100, 70}},
  };
  for (const Case& c : cases) {
    TileMask mask;
    mask.SetNone(c.width, c.height);
    std::vector<uint8_t> tile(size_t((c.width + T - 1) / T) * ((c.height + T - 1) / T), 0);
    const int cols = (c.width + T - 1) / T;
    for (const TileMask::Box& m : c.marks) {
      mask.Mark(m.x0, m.y0, m.x1, m.y1);
      for (int y = std::max(0, m.y0); y < std::min(c.height, m.y1); ++y)
        for (int x = std::max(0, m.x0); x < std::min(c.width, m.x1); ++x) tile[size_t(y / T) * cols + x / T] = 1;
    }
    std::vector<int> covered(size_t(c.width) * c.height, 0);
    // Counted rather than flagged, so a pixel held by two boxes shows as 2 and fails.
    for (const TileMask::Box& b : mask.Boxes(c.clip))
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ++covered[size_t(y) * c.width + x];
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inside = x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
        wrong += covered[size_t(y) * c.width + x] != (inside && tile[size_t(y / T) * cols + x / T] ? 1 : 0);
      }
    EXPECT_EQ(wrong, 0) << c.name;
    // Every case with marks has one that touches the picture.
    EXPECT_EQ(mask.None(), c.marks.empty()) << c.name;
  }
}

}  // namespace
}  // namespace engine
