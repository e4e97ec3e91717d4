/*
 * Checks when the engine calls components and when its own requests take effect. Placing an active
 * object wakes and enables it at once, while Start and Update wait for the next Frame. Scene
 * loads, host messages, injected keys and ordinary destruction are likewise requested first and
 * seen after a Frame, so most tests make a request, check that nothing has changed yet, step, and
 * look again. The order of calls is read from the shared Calls() list.
 */
#include <functional>

#include "CoreTestSupport.h"
#include "engine/core/Animator.h"

namespace engine::test {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, CallsRunInOrderAndParentFirst) {
  auto tree = std::make_unique<GameObject>("parent");
  tree->AddComponent<Recorder>()->label = "p";
  auto child = std::make_unique<GameObject>("child");
  child->AddComponent<Recorder>()->label = "c";
  auto* placed = engine->Place(std::move(tree));
  engine->Place(std::move(child), &placed->transform());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  Calls().clear();
  engine->Frame();
  // Start runs for every new component before the first Update.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"p.Start", "c.Start", "p.Update", "c.Update"}));
}

// Placed in code or loaded from a scene file, an inactive object wakes when
// it is activated, and is then stepped.
TEST_F(Lifecycle, InactiveObjectWaitsForActivation) {
  const std::function<GameObject*()> ways[] = {
      [&] {
        auto tree = std::make_unique<GameObject>("x");
        // Made inactive before it is placed, so Place has no chance to wake it.
        tree->SetActive(false);
        tree->AddComponent<Recorder>()->label = "x";
        return engine->Place(std::move(tree));
      },
      [&] {
        // The object is there without a Frame in between, and FindAny returns it although it is
        // inactive.
        engine->ReplaceActiveScene(0, "inactive.scene.json");
        return engine->FindAny("x");
      },
  };
  for (const auto& make : ways) {
    Calls().clear();
    GameObject* o = make();
    ASSERT_NE(o, nullptr);
    engine->Frame();
    EXPECT_TRUE(Calls().empty());
    o->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
    engine->Frame();
    // Only the last call is compared, since Start comes before Update in this first active frame.
    EXPECT_EQ(Calls().back(), "x.Update");
    o->SetActive(false);
    EXPECT_EQ(Calls().back(), "x.OnDisable");
    // Removes "x" so that the second way begins without a leftover object of the same name.
    engine->DestroyImmediate(o);
  }
}

TEST_F(Lifecycle, DeferredDestructionKeepsTheObjectUntilTheFrameEnds) {
  Recorder* r = Make("d");
  // A Ref turns false once its target is gone, so it can be tested where the raw pointer could
  // not.
  Ref<Recorder> ref(r);
  engine->Frame();
  engine->Destroy(&r->gameObject());
  EXPECT_TRUE(ref);  // still there during this frame
  // The object lives through this frame and is removed at its end.
  engine->Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Calls()[Calls().size() - 2], "d.OnDisable");
  EXPECT_EQ(Calls().back(), "d.OnDestroy");
}

TEST_F(Lifecycle, ImmediateDestructionInAwakeStopsTheWalk) {
  auto tree = std::make_unique<GameObject>("dup");
  auto* r = tree->AddComponent<Recorder>();
  r->label = "dup";
  r->destroySelfInAwake = true;
  // On the same object but after the one that destroys it, so its Awake must never be reached.
  auto second = tree->AddComponent<Recorder>();
  second->label = "second";
  Ref<GameObject> ref(tree.get());
  engine->Place(std::move(tree));
  EXPECT_FALSE(ref);
  // No OnEnable or OnDisable, because the first component never got as far as being enabled. The
  // second was never woken, so it gets no OnDestroy either.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"dup.Awake", "dup.OnDestroy"}));
}

TEST_F(Lifecycle, AbsentReferenceRaisesAndTheGuardCatchesIt) {
  Ref<Recorder> none;
  EXPECT_THROW(none->count = 1, NullReferenceError);
  auto tree = std::make_unique<GameObject>("bad");
  tree->AddComponent<Thrower>();
  engine->Place(std::move(tree));
  // Placed after the failing object, so its updates show that the exception didn't stop the frame.
  Make("good");
  engine->Frame();
  engine->Frame();
  // Two frames give two lines: a component that throws is logged and still called again in the
  // next frame.
  EXPECT_EQ(log.Count("bad/Thrower Update: NullReferenceException: boom"), 2u);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "good.Update"), 2);
}

TEST_F(Lifecycle, BoundsCheckedChildren) {
  Recorder* r = Make("p");
  EXPECT_THROW(r->transform().GetChild(0), IndexOutOfRangeError);
}

TEST_F(Lifecycle, PersistentObjectsSurviveSingleLoads) {
  Recorder* keep = Make("keep");
  engine->DontDestroyOnLoad(&keep->gameObject());
  Recorder* gone = Make("gone");
  // Taken before the load, which destroys one of the two and leaves its raw pointer dangling.
  Ref<Recorder> keepRef(keep), goneRef(gone);
  engine->LoadScene(0);
  engine->Frame();
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(engine->activeSceneIndex(), 0);
  ASSERT_NE(engine->Find("fromA"), nullptr);
}

TEST_F(Lifecycle, HeldAsyncLoadActivatesOnlyWhenAllowed) {
  auto op = engine->LoadSceneAsync(1);
  // Set before the first Frame, so the load can't activate in between.
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) engine->Frame();
  EXPECT_FALSE(op->isDone());
  // A held load stays at 0.9 however many frames pass; the rest is the activation itself.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_NE(engine->activeSceneIndex(), 1);
  op->allowSceneActivation = true;
  // Once allowed, one frame is enough to activate the scene and finish the operation.
  engine->Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine->activeSceneIndex(), 1);
  EXPECT_NE(engine->Find("fromB"), nullptr);
}

TEST_F(Lifecycle, HostMessagesReachOfferedMethodsAtTheNextFrame) {
  Make("target");
  std::vector<std::string> undelivered;
  engine->onUndeliverable = [&](const HostMessage& m, const std::string&) { undelivered.push_back(m.method); };
  engine->SendHostMessage({"target", "Ping", "hello"});
  engine->SendHostMessage({"target", "Tick", ""});  // offered, but not to the host
  engine->SendHostMessage({"nobody", "Ping", ""});
  // Sending only queues the message, so nothing has been called yet.
  EXPECT_TRUE(std::find(Calls().begin(), Calls().end(), "target.Ping(hello)") == Calls().end());
  engine->Frame();
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "target.Ping(hello)"), Calls().end());
  // Reported in the order sent and for different reasons: Tick exists but isn't open to the host,
  // and no object is called "nobody".
  EXPECT_EQ(undelivered, (std::vector<std::string>{"Tick", "Ping"}));
}

TEST_F(Lifecycle, BackKeyIsDownForOneFrame) {
  engine->InjectKeyDown(KeyCode::Escape);
  EXPECT_FALSE(engine->GetKeyDown(KeyCode::Escape));
  engine->Frame();
  EXPECT_TRUE(engine->GetKeyDown(KeyCode::Escape));
  engine->Frame();
  EXPECT_FALSE(engine->GetKeyDown(KeyCode::Escape));
}

TEST_F(Lifecycle, TimeScaleWriteAppliesFromTheNextFrame) {
  engine->Frame();
  engine->set_timeScale(0);
  // The frame that has already run keeps its step of 1/30 s, so code reading it twice sees one
  // value.
  EXPECT_NEAR(engine->deltaTime(), 1.0 / 30, 1e-6);
  engine->Frame();
  EXPECT_EQ(engine->deltaTime(), 0.0f);
  // Unscaled time goes on while scaled time stands still.
  EXPECT_NEAR(engine->unscaledDeltaTime(), 1.0 / 30, 1e-6);
}

TEST_F(Lifecycle, SeededRandomRepeats) {
  engine->Seed(7);
  float a = engine->RandomRange(0.0f, 10.0f);
  engine->Seed(7);
  // Exact equality holds because the same seed repeats the same sequence.
  EXPECT_EQ(engine->RandomRange(0.0f, 10.0f), a);
  Vec3 p = engine->RandomInsideUnitSphere();
  EXPECT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
}

}  // namespace engine::test

namespace engine::test {

TEST_F(Lifecycle, AnimatorStatesParametersAndRestartOnActivation) {
  auto controller = std::make_shared<AnimatorController>();
  controller->defaultState = "Idle";
  controller->states.resize(2);
  controller->states[0].name = "Idle";
  controller->states[1].name = "Open";
  controller->parameters.resize(1);
  controller->parameters[0].name = "isOpen";
  controller->transitions.resize(1);
  controller->transitions[0].to = "Open";
  // The transition to Open depends on this bool, which starts out false and so leaves the animator
  // in Idle.
  controller->transitions[0].parameter = "isOpen";
  auto tree = std::make_unique<GameObject>("panel");
  auto* animator = tree->AddComponent<Animator>();
  animator->controller = AssetPtr<AnimatorController>(controller);
  // Hooks the animators into the frame's Animation phase, which is what lets Frame step them here.
  engine->AddSystem(FramePhase::Animation, [] { Animator::StepAll(); });
  engine->Place(std::move(tree));
  // The default state is entered by placing the object, before any frame.
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->SetBool("isOpen", true);
  engine->Frame();
  EXPECT_EQ(animator->currentState(), "Open");
  engine->Frame();
  // Time is checked one frame after the transition, when Open has surely been stepped.
  EXPECT_GT(animator->stateTime(), 0.0f);
  animator->Play("Open");  // playing a state restarts it
  EXPECT_EQ(animator->stateTime(), 0.0f);
  for (int i = 0; i < 3; ++i) {
    animator->Play("Missing");
    animator->SetBool("missing", true);
  }
  // Three attempts but one line each: a missing name is reported once and otherwise ignored, so a
  // call repeated every frame can't flood the log.
  EXPECT_EQ(log.Count("State could not be found: Missing"), 1u);
  EXPECT_EQ(log.Count("Parameter 'missing' does not exist"), 1u);
  animator->gameObject().SetActive(false);
  animator->gameObject().SetActive(true);
  EXPECT_EQ(animator->currentState(), "Idle");  // made active again: starts over
  // Parameters go back to their defaults as well, or the transition would open the panel again at
  // once.
  EXPECT_FALSE(animator->GetBool("isOpen"));
}

}  // namespace engine::test
