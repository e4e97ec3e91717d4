// An animation state at a time, as drawn: a state entered on a bool
// parameter, its clip turning, moving and fading a card and stepping a child,
// sampled on the fixed clock and compared with committed frames.

#include <gtest/gtest.h>

#include "app/Setup.h"
#include "engine/core/Log.h"
#include "tests/support/Golden.h"

namespace quib::app {
namespace {

TEST(AnimationGolden, StateAtATime) {
  engine::Log::SetStderr(false);
  AppRun run(SceneRunSettings(RunMode::ScenePng, "tests/fixtures/app/animation_state.scene.json"));
  struct Shot {
    double at;
    const char* golden;
  } shots[] = {{0.5, "tests/fixtures/app/animation_0.5s.png"}, {1.3, "tests/fixtures/app/animation_1.3s.png"},
               {1.8, "tests/fixtures/app/animation_1.8s.png"}};
  for (auto& s : shots) EXPECT_TRUE(quib::test::MatchesGolden(run.At(s.at), s.golden)) << s.at;
  engine::Log::SetStderr(true);
}

}  // namespace
}  // namespace quib::app
