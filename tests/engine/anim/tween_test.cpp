/*
 * Checks the easing curves by value, then runs tweens on a probe component and reads the animated
 * fields back. Each tween test creates an object through the engine, starts tweens with the static
 * Tweens calls and lets time pass with Frames, where nine frames make 0.3 s, so one frame is 1/30
 * s. Completion callbacks write to locals of the test, which shows whether a tween ended, and in
 * one test in what order.
 */
#include "AnimTestSupport.h"
#include "engine/anim/Ease.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"

namespace engine::test {
namespace {

using TweenTest = AnimTest;

TEST(Ease, EndsAreFixedAndShapesDiffer) {
  const char* const* names = EnumTraits<Ease>::Names().names;
  for (int i = 0; i < EnumTraits<Ease>::Names().count; ++i) {
    EXPECT_NEAR(Evaluate(Ease(i), 0), 0, 1e-6f) << names[i];
    EXPECT_NEAR(Evaluate(Ease(i), 1), 1, 1e-6f) << names[i];
  }
  struct Case {
    Ease ease;
    float t, expected;
  };
  // In-out quad is 2t² up to the middle and mirrored after it: 2 * 0.25² = 0.125 at 0.25, and 1 -
  // 0.125 = 0.875 at 0.75.
  const Case cases[] = {{Ease::Linear, 0.3f, 0.3f},     {Ease::InQuad, 0.5f, 0.25f},
                        {Ease::OutQuad, 0.5f, 0.75f},   {Ease::InOutQuad, 0.25f, 0.125f},
                        {Ease::InOutQuad, 0.75f, 0.875f}};
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << names[int(c.ease)];
  // Out-back overshoots the target before settling on it.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(TweenTest, MovesScalesAndFadesToTheirTargetsAndCallsBack) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  int done = 0;
  // Linear makes the halfway check exact: after 0.3 s of 0.6 s the move stands at half of -450,
  // which is -225.
  Tweens::LocalMove(o->transform(), {0, -450, 0}, 0.6f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tweens::Scale(o->transform(), {0, 0, 0}, 0.5f).OnComplete([&] { ++done; });
  Tweens::FadeGroup(*p, 0.36f, 0.6f).OnComplete([&] { ++done; });
  Tweens::FadeGraphic(*p, 0, 0.2f).OnComplete([&] { ++done; });
  Frames(9);  // 0.3 s
  EXPECT_NEAR(o->transform().localPosition.y, -225, 1e-2f);
  EXPECT_EQ(done, 1);  // the 0.2 s fade
  Frames(9);
  EXPECT_EQ(done, 4);
  EXPECT_FLOAT_EQ(o->transform().localPosition.y, -450);
  EXPECT_EQ(o->transform().localScale, (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(p->alpha, 0.36f);
  EXPECT_FLOAT_EQ(p->color.a, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SecondTweenOnTheSamePropertyReplacesTheFirst) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  p->alpha = 0;
  std::vector<std::string> calls;
  Tween first = Tweens::FadeGroup(*p, 1, 1).OnComplete([&] { calls.push_back("first"); });
  // A different property of the same component is not replaced.
  Tweens::Float(*p, "fillAmount", 0, 1).OnComplete([&] { calls.push_back("fill"); });
  Frames(10);
  const float midway = p->alpha;
  EXPECT_GT(midway, 0);
  // At 0.5 s this one ends 15 frames from here, at frame 25, while the fill ends at frame 30,
  // hence the expected order. A replaced tween is dropped without its callback, so "first" must
  // not appear.
  Tweens::FadeGroup(*p, 0, 0.5f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("second"); });
  EXPECT_FALSE(first.IsActive());
  Frames(1);
  EXPECT_LT(p->alpha, midway);  // the second starts from where the first stood
  Frames(40);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "fill"}));
  EXPECT_FLOAT_EQ(p->alpha, 0);
}

TEST_F(TweenTest, TweenOnAnInactiveObjectStillFinishesAndCallsBack) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  bool done = false;
  // The callback switches its own object back on, so completion has to cope with a change of
  // active state from inside it.
  Tweens::FadeGroup(*p, 0, 0.5f).OnComplete([&] {
    done = true;
    o->SetActive(true);
  });
  Frames(2);
  o->SetActive(false);
  Frames(20);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(p->alpha, 0);
  EXPECT_TRUE(o->activeSelf());
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  engine->set_timeScale(0);
  Tweens::FadeGroup(*p, 0, 0.5f);
  Tweens::Scale(o->transform(), {2, 2, 2}, 0.5f).SetUpdate(true);
  Frames(20);
  EXPECT_FLOAT_EQ(p->alpha, 1);
  EXPECT_EQ(o->transform().localScale, (Vec3{2, 2, 2}));
  // The scaled fade was held, not dropped: once time runs again it finishes without being
  // restarted.
  engine->set_timeScale(1);
  Frames(20);
  EXPECT_FLOAT_EQ(p->alpha, 0);
}

TEST_F(TweenTest, KillStopsOrCompletesAndDestroyedTargetsEndSilently) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  int calls = 0;
  Tween stop = Tweens::FadeGroup(*p, 0, 1).OnComplete([&] { ++calls; });
  Frames(3);
  const float where = p->alpha;
  stop.Kill();
  Frames(40);
  EXPECT_FLOAT_EQ(p->alpha, where);
  EXPECT_EQ(calls, 0);

  Tweens::Float(*p, "fillAmount", 0.25f, 1).OnComplete([&] { ++calls; });
  // Killing with completion jumps to the end value and calls back before any frame passes. The
  // count is 1 because the fade above was already killed through its handle.
  EXPECT_EQ(Tweens::Kill(*p, true), 1);
  EXPECT_FLOAT_EQ(p->fillAmount, 0.25f);
  EXPECT_EQ(calls, 1);

  Tweens::LocalMove(o->transform(), {1, 1, 1}, 1).OnComplete([&] { ++calls; });
  engine->DestroyImmediate(o);
  // 40 frames outlast the 30 the move needed, so a callback that survived its target would have
  // raised the count.
  Frames(40);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItEnds) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  Tweens::FadeGroup(*p, 0, 0.2f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(9);
  p->alpha = 0.5f;  // changed during the delay: the tween starts from here
  Frames(9);        // 0.6 s: 0.1 s into the fade
  // Half of the 0.2 s fade has run, so 0.5 has dropped to 0.25. One frame is worth about 0.083, so
  // the tolerance still catches a delay that is off by a frame.
  EXPECT_NEAR(p->alpha, 0.25f, 0.02f);
}

TEST_F(TweenTest, UnknownFieldIsRefusedAtOnce) {
  auto* p = engine->CreateObject("o")->AddComponent<Probe>();
  EXPECT_THROW(Tweens::Float(*p, "nope", 1, 1), ArgumentError);
  // The throw must leave no half-registered tween behind.
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace engine::test
