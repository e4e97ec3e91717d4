// Slider columns and layer buttons placed for the screen's aspect.

#include <gtest/gtest.h>

#include "editor/SetResolution.h"
#include "engine/core/Application.h"
#include "engine/core/Run.h"

namespace quib {
namespace {

// Checks that the two positions mirror each other and depend on the aspect, not the size:
// 1080x1920 and 720x1280 both give 301.25.
TEST(SetResolutionTest, CalculatePositionFollowsTheScreensAspect) {
  struct Case {
    int w, h;
    float right;
  };
  const Case cases[] = {{1080, 1920, 301.25f}, {720, 1280, 301.25f}, {1080, 2340, 277.35f}};
  auto& screen = engine::Run::Current().screen;
  // Put back at the end; the checks between are non-fatal, so that line is always reached.
  const auto saved = screen;
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    screen.width = c.w;
    screen.height = c.h;
    auto p = SetResolution().CalculatePosition();
    EXPECT_NEAR(p[1], c.right, 0.01f);
    EXPECT_EQ(p[0], -p[1]);
  }
  screen = saved;
}

}  // namespace
}  // namespace quib
