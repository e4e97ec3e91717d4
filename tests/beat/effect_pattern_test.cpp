// The common pattern of every effect, on SynchronizeImageFill: attack within
// timeToBeat, exponential release, restart from the present value, time
// scale 0, and routines that always end on the beat value.
#include <cmath>

#include "BeatTestSupport.h"
#include "beat/SynchronizeImageFill.h"
#include "engine/ui/UiImage.h"

namespace quibtest {
namespace {

class FillPattern : public BeatEngineTest {
 protected:
  FillPattern() : BeatEngineTest(60) {
    auto* go = Object("Fill", true);
    image = Add<engine::UiImage>(go);
    effect = Add<quib::SynchronizeImageFill>(go);
    image->fillAmount = 0.1f;
  }
  engine::UiImage* image;
  quib::SynchronizeImageFill* effect;
};

TEST_F(FillPattern, AttackReachesTheBeatValueWithinTimeToBeatThenReleasesExponentially) {
  Frames(3, 0);
  Frame(20);  // rising beat: the routine's first step writes the start value
  EXPECT_TRUE(effect->m_IsBeat);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.1f);
  Frame(20);  // 1/60 of 0.025 s: two thirds of the way
  EXPECT_NEAR(image->fillAmount, 0.1f + 0.9f * (1.0f / 60 / 0.025f), 1e-5);
  Frame(20);  // elapsed reached timeToBeat: exactly the beat value, routine over
  EXPECT_EQ(image->fillAmount, 1.0f);
  EXPECT_FALSE(effect->m_IsBeat);
  // Release: the distance to rest shrinks by (1 - 7/60) a frame.
  const float k = 1.0f - 7.0f / 60;
  for (int n = 1; n <= 30; ++n) {
    Frame(20);
    EXPECT_NEAR(image->fillAmount - 0.1f, 0.9f * std::pow(k, n), 1e-5) << "frame " << n;
  }
}

TEST_F(FillPattern, BeatDuringARoutineRestartsFromThePresentValue) {
  Frames(3, 0);
  Frame(20);
  Frame(20);
  const float midway = image->fillAmount;
  ASSERT_GT(midway, 0.1f);
  ASSERT_LT(midway, 1.0f);
  Frame(0);  // falling beat: a new routine from where the fill stands
  EXPECT_TRUE(effect->m_IsBeat);
  EXPECT_EQ(image->fillAmount, midway);
  Frame(0);
  EXPECT_NEAR(image->fillAmount, midway + (1.0f - midway) * (1.0f / 60 / 0.025f), 1e-5);
  Frame(0);
  EXPECT_EQ(image->fillAmount, 1.0f);
}

TEST_F(FillPattern, AlreadyAtTheBeatValueEndsInTheFirstStep) {
  image->fillAmount = 1;
  Frames(3, 0);
  image->fillAmount = 1;
  Frame(20);
  EXPECT_FALSE(effect->m_IsBeat);
  EXPECT_EQ(image->fillAmount, 1.0f);  // the easing resumes only next frame
  Frame(20);
  EXPECT_LT(image->fillAmount, 1.0f);
}

TEST_F(FillPattern, TimeScaleZeroFreezesRoutineAndEasing) {
  Frames(3, 0);
  engine().set_timeScale(0);  // the editor's stopped state; the level still moves
  Frame(20);
  Frames(10, 20);
  EXPECT_EQ(image->fillAmount, 0.1f);
  EXPECT_TRUE(effect->m_IsBeat);
  engine().set_timeScale(1);
  Frames(2, 20);
  EXPECT_LT(image->fillAmount, 1.0f);
  Frame(20);
  EXPECT_EQ(image->fillAmount, 1.0f);
  engine().set_timeScale(0);
  Frames(10, 20);
  EXPECT_EQ(image->fillAmount, 1.0f);  // the easing stands still too
}

TEST_F(FillPattern, RoutineEndsOnTheBeatValueWhereSinglePrecisionLerpMissesIt) {
  // 1 + (0.1 - 1) × 1 is 0.100000024 in single precision: an end test on
  // equality alone would keep the routine, and m_IsBeat, alive for ever.
  image->fillAmount = 1;
  effect->max = 0.1f;
  effect->min = 1;
  effect->TotalTimeT = 0;
  Frames(3, 0);
  Frames(3, 20);
  EXPECT_FALSE(effect->m_IsBeat);
  EXPECT_EQ(image->fillAmount, 0.1f);
}

TEST_F(FillPattern, ZeroTimeToBeatReachesTheBeatValueAtOnce) {
  effect->timeToBeat = 0;
  Frames(3, 0);
  Frame(20);
  EXPECT_EQ(image->fillAmount, 1.0f);
  EXPECT_FALSE(effect->m_IsBeat);
  Frame(20);
  EXPECT_LT(image->fillAmount, 1.0f);  // easing from the next frame
}

TEST_F(FillPattern, WithoutItsImageTheEffectDoesNothingAndItsRoutineEnds) {
  auto* bare = Add<quib::SynchronizeImageFill>(Object("Bare"));
  Frames(3, 0);
  Frame(20);
  EXPECT_FALSE(bare->m_IsBeat);
}

TEST_F(FillPattern, RestEasingSnapsWhenTheFactorReachesOne) {
  image->fillAmount = 0.9f;
  effect->TotalTimeT = 60;  // 60 × 1/60 = 1
  Frame(0);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.1f);
}

}  // namespace
}  // namespace quibtest
