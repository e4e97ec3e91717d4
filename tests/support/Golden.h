#pragma once
// Golden-frame checks for tests that draw. A drawn engine::Image is compared
// with a committed PNG within a tolerance: the largest per-channel difference
// and the share of pixels that differ at all. On a mismatch the actual frame
// and a diff picture are written out so the failure can be looked at.
// QUIB_UPDATE_GOLDEN=1 rewrites the golden from the actual frame instead.
// Failure output goes to $QUIB_GOLDEN_OUT, or <temp>/quib-golden.

#include <string>

#include <gtest/gtest.h>

#include "engine/render/Image.h"

namespace quib::test {

struct Tolerance {
  int maxChannelDiff = 8;          // 0..255; a pixel differs when any channel exceeds this
  double maxDifferingShare = 0.002;  // share of pixels allowed to differ
};

struct Comparison {
  bool sameSize = false;
  int maxChannelDiff = 0;     // largest channel difference seen
  long differingPixels = 0;   // pixels beyond the tolerance's channel difference
  double differingShare = 0;  // differingPixels / pixel count
  bool Within(const Tolerance& t) const {
    return sameSize && differingShare <= t.maxDifferingShare;
  }
};

// PNG in and out through Cairo, as premultiplied ARGB32. Both throw
// std::runtime_error naming the file on failure.
engine::Image LoadPng(const std::string& path);
void SavePng(const engine::Image& image, const std::string& path);

Comparison CompareImages(const engine::Image& actual, const engine::Image& expected, const Tolerance& tolerance);

// Red where pixels differ beyond the tolerance, brighter for larger
// differences, over a faint grey copy of the expected frame.
engine::Image DiffImage(const engine::Image& actual, const engine::Image& expected, const Tolerance& tolerance);

// The gtest-facing check: EXPECT_TRUE(MatchesGolden(frame, "tests/fixtures/x/y.png")).
// Paths are relative to the working directory (the repo root under ctest).
::testing::AssertionResult MatchesGolden(const engine::Image& actual, const std::string& goldenPath,
                                         const Tolerance& tolerance = {});

bool UpdatingGoldens();

}  // namespace quib::test
