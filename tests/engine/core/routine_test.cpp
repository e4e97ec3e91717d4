/*
 * Checks routines, which are coroutines owned by a component and resumed by the engine's frames.
 * StartCoroutine runs the body up to its first wait, and each Frame resumes those whose wait is
 * over. The helpers append to a list at every step, so its length tells how far a routine got.
 * Destroying or deactivating the owner ends its routines, and so does an exception or a stop by
 * name.
 */
#include "CoreTestSupport.h"

namespace engine::test {

using Routines = EngineTest;

namespace {
// The list is held by reference across the waits, so it must outlive the routine.
Routine Steps(std::vector<std::string>& out, float wait) {
  out.push_back("first");
  co_await WaitForSeconds{wait};
  out.push_back("second");
  co_await NextFrame{};
  out.push_back("third");
}

Routine Inner(std::vector<std::string>& out) {
  out.push_back("inner");
  co_await NextFrame{};
  out.push_back("inner done");
}

Routine Outer(std::vector<std::string>& out) {
  out.push_back("outer");
  co_await Inner(out);
  out.push_back("outer done");
}

Routine Failing() {
  // Waits first, so the failure comes up during a Frame and not inside StartCoroutine.
  co_await NextFrame{};
  throw ArgumentError("bad step");
}
}  // namespace

TEST_F(Routines, FirstStepRunsInsideStartAndWaitsFollowScaledTime) {
  Recorder* r = Make("owner");
  std::vector<std::string> out;
  r->StartCoroutine(Steps(out, 0.1f), "steps");
  EXPECT_EQ(out, std::vector<std::string>{"first"});
  engine->Frame();
  engine->Frame();
  EXPECT_EQ(out.size(), 1u);
  engine->Frame();  // 3 × 1/30 s = 0.1 s
  EXPECT_EQ(out.size(), 2u);
  engine->Frame();
  EXPECT_EQ(out.size(), 3u);
}

TEST_F(Routines, ShortWaitEndsAtTheNextFrameAndTimeScaleZeroFreezes) {
  Recorder* r = Make("owner");
  std::vector<std::string> a, b;
  r->StartCoroutine(Steps(a, 0.001f));
  // A wait shorter than a frame ends at the next one, as 0.001 s is less than 1/30 s. It never
  // ends within the frame that started it.
  engine->Frame();
  EXPECT_EQ(a.size(), 2u);
  // With no scaled time passing, even a wait of 0.001 s can't end.
  engine->set_timeScale(0);
  r->StartCoroutine(Steps(b, 0.001f));
  for (int i = 0; i < 10; ++i) engine->Frame();
  EXPECT_EQ(b.size(), 1u);
  engine->set_timeScale(1);
  engine->Frame();  // the new scale applies to this frame
  EXPECT_EQ(b.size(), 2u);
}

TEST_F(Routines, RealtimeWaitsIgnoreTheTimeScale) {
  Recorder* r = Make("owner");
  std::vector<std::string> out;
  engine->set_timeScale(0);
  // The lambda captures nothing and takes the list as a parameter. Captures would live in the
  // temporary lambda, which is gone by the time the routine resumes, while parameters are kept in
  // the coroutine itself.
  r->StartCoroutine([](std::vector<std::string>& o) -> Routine {
    co_await WaitForSecondsRealtime{0.1f};
    o.push_back("woke");
  }(out));
  engine->Advance(0.1);
  EXPECT_EQ(out, std::vector<std::string>{"woke"});
}

TEST_F(Routines, StopByNameReachesOnlyThatComponentsRoutines) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  std::vector<std::string> outA, outB, outOther;
  // A zero wait still takes one frame and NextFrame takes another, so an undisturbed routine has
  // three entries after two frames.
  a->StartCoroutine(Steps(outA, 0.0f), "beat");
  b->StartCoroutine(Steps(outB, 0.0f), "beat");
  a->StartCoroutine(Steps(outOther, 0.0f), "other");
  // Both the name and the component must match: b's "beat" and a's "other" go on.
  a->StopCoroutine("beat");
  engine->Frame();
  engine->Frame();
  EXPECT_EQ(outA.size(), 1u);  // stopped while waiting: never resumes
  EXPECT_EQ(outB.size(), 3u);
  EXPECT_EQ(outOther.size(), 3u);
}

TEST_F(Routines, EndedWithTheirOwnerAndOnDeactivation) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  std::vector<std::string> outA, outB;
  a->StartCoroutine(Steps(outA, 0.0f));
  b->StartCoroutine(Steps(outB, 0.0f));
  engine->DestroyImmediate(&a->gameObject());
  // Deactivation is enough to end the routine, although the object still exists.
  b->gameObject().SetActive(false);
  engine->Frame();
  engine->Frame();
  EXPECT_EQ(outA.size(), 1u);
  EXPECT_EQ(outB.size(), 1u);
}

TEST_F(Routines, NestedRoutineRunsInPlace) {
  Recorder* r = Make("owner");
  std::vector<std::string> out;
  r->StartCoroutine(Outer(out));
  // The inner routine starts within the outer one's step, without waiting for a frame.
  EXPECT_EQ(out, (std::vector<std::string>{"outer", "inner"}));
  engine->Frame();
  // When the inner routine ends, the outer one goes on in the same frame.
  EXPECT_EQ(out, (std::vector<std::string>{"outer", "inner", "inner done", "outer done"}));
}

TEST_F(Routines, WaitForAnOperation) {
  Recorder* r = Make("owner");
  auto op = std::make_shared<ManualOperation>();
  std::vector<std::string> out;
  // The operation is passed by value, so the routine shares ownership of it while it waits.
  r->StartCoroutine([](std::shared_ptr<ManualOperation> o, std::vector<std::string>& v) -> Routine {
    // Named, because a temporary wait can't be awaited.
    WaitUntilDone done{o};
    co_await done;
    v.push_back("done");
  }(op, out));
  engine->Frame();
  EXPECT_TRUE(out.empty());
  op->Finish();
  engine->Frame();
  EXPECT_EQ(out, std::vector<std::string>{"done"});
  // The ended routine released its copies, and only those.
  EXPECT_EQ(op.use_count(), 1);
}

// Owning waits awaited as temporaries lose their hold under GCC 12, so only
// named ones may be awaited.
template <typename W>
concept AwaitableInPlace = requires(W&& w) { std::forward<W>(w).operator co_await(); };
static_assert(AwaitableInPlace<WaitUntilDone&>);
// Checked at compile time: awaiting a temporary must not build at all, whereas the named form
// above does.
static_assert(!AwaitableInPlace<WaitUntilDone&&>);
static_assert(AwaitableInPlace<WaitUntil&>);
static_assert(!AwaitableInPlace<WaitUntil&&>);

TEST_F(Routines, FailureIsLoggedWithTheOwnerAndEndsTheRoutine) {
  Recorder* r = Make("owner");
  r->StartCoroutine(Failing(), "failing");
  engine->Frame();
  engine->Frame();
  // The second frame adds no line, since a failed routine is not resumed.
  EXPECT_EQ(log.Count("owner/Recorder failing: ArgumentException: bad step"), 1u);
}

TEST_F(Routines, TimedCallsRepeatOnScaledTime) {
  Recorder* r = Make("t");
  r->InvokeRepeating("Tick", 0.1f, 0.1f);
  // First call after 0.1 s and then every 0.1 s: at 0.1, 0.2 and 0.3.
  engine->Advance(0.3);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "t.Tick"), 3);
  engine->set_timeScale(0);
  // Half a second of unscaled time brings no further calls, because scaled time stands still.
  engine->Advance(0.5);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "t.Tick"), 3);
  r->CancelInvoke("Tick");
  EXPECT_FALSE(r->IsInvoking("Tick"));
}

}  // namespace engine::test
