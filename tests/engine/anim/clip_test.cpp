/*
 * Checks animation from single curves up to clips played by an animator. The rig puts the animator
 * on a root, the probe on its child and a flag object below that, so one clip has to reach fields
 * and objects at several depths. Tests step whole frames at 30 a second and compare with values
 * worked out by hand. Others feed in broken clips, odd files and bad field names, and check that
 * the fault is reported while the rest goes on.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/FloatField.h"
#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"

namespace engine::test {
namespace {

struct Rig {
  Animator* animator;
  Probe* probe;
  GameObject* flag;
};

class ClipTest : public AnimTest {
 protected:
  Rig Place(AnimatorUpdateMode mode = AnimatorUpdateMode::Normal) {
    auto root = std::make_unique<GameObject>("Root");
    auto* animator = root->AddComponent<Animator>();
    // The controller and update mode are set before the root is placed in the engine; the child
    // and flag are added afterwards.
    animator->controller = AssetDb::Load<AnimatorController>("probe.asset.json");
    animator->updateMode = mode;
    auto* placed = engine->Place(std::move(root));
    auto* child = engine->CreateObject("Child", &placed->transform());
    auto* probe = child->AddComponent<Probe>();
    auto* flag = engine->CreateObject("Flag", &child->transform());
    return {animator, probe, flag};
  }
};

TEST(AnimationCurve, InterpolationKindsBetweenAndBeyondKeys) {
  struct Case {
    Interpolation kind;
    float time;
    float expected;
  };
  // Keys (0, 0), (1, 1), (2, 4).
  const Case cases[] = {
      {Interpolation::Linear, 0.25f, 0.25f}, {Interpolation::Linear, 1.5f, 2.5f},
      {Interpolation::Step, 0.99f, 0.0f},    {Interpolation::Step, 1.0f, 1.0f},
      {Interpolation::Step, 1.5f, 1.0f},     {Interpolation::Linear, -3.0f, 0.0f},
      {Interpolation::Smooth, 5.0f, 4.0f},   {Interpolation::Smooth, 1.0f, 1.0f},
      // Flat at the first key, Catmull-Rom slope 2 at the middle one.
      {Interpolation::Smooth, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    // Linear at 1.5 is 1 + 0.5 * (4 - 1) = 2.5. Step takes a key's value from exactly that key's
    // time, hence 1 at 1.0 but 0 at 0.99. Times outside the keys hold the end values: 0 at -3 and
    // 4 at 5.
    AnimationCurve curve{{{0, 0}, {1, 1}, {2, 4}}, c.kind};
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << int(c.kind) << " at " << c.time;
  }
}

TEST_F(ClipTest, ClipDrivesPropertiesByKindAndClampsAtItsEnd) {
  Rig rig = Place();
  struct Case {
    int frames;  // cumulative, 30 per second
    float alpha, fill, colorA;
    bool flagActive;
  };
  // Smooth with two keys is smoothstep: 3u² - 2u³.
  const Case cases[] = {
      {12, 0.4f, 0, 0.352f, true},
      {18, 0.6f, 1, 0.648f, false},
      {45, 1.0f, 2, 1.0f, false},
  };
  int done = 0;
  for (const Case& c : cases) {
    // The table's frame counts are totals, so only the difference is run: 12, then 6, then 27.
    Frames(c.frames - done);
    done = c.frames;
    EXPECT_NEAR(rig.probe->alpha, c.alpha, 1e-4f) << c.frames;
    EXPECT_FLOAT_EQ(rig.probe->fillAmount, c.fill) << c.frames;
    // At frame 12, u is 0.4 and 3 * 0.16 - 2 * 0.064 = 0.352. Frame 45 is 1.5 seconds in, where
    // the values hold at the end of the clip.
    EXPECT_NEAR(rig.probe->color.a, c.colorA, 1e-4f) << c.frames;
    EXPECT_EQ(rig.flag->activeSelf(), c.flagActive) << c.frames;
  }
}

TEST_F(ClipTest, LoopingClipWrapsAndPlayingRestarts) {
  Rig rig = Place();
  rig.animator->SetBool("GoLoop", true);
  Frames(1);  // the transition enters "Loop" at time 0, then steps one frame
  Frames(44);
  EXPECT_EQ(rig.animator->currentState(), "Loop");
  // 45 frames in the state: 1.5 s into a 1 s loop.
  EXPECT_NEAR(rig.animator->gameObject().transform().localPosition.x, 5.0f, 1e-3f);
  rig.animator->SetBool("GoLoop", false);
  rig.animator->Play("Loop");
  // No frame has run since Play(), so it must apply the clip's first values itself.
  EXPECT_FLOAT_EQ(rig.animator->gameObject().transform().localPosition.x, 0.0f);
}

TEST_F(ClipTest, TimeScaleZeroFreezesScaledAnimatorsOnly) {
  Rig scaled = Place();
  Rig unscaled = Place(AnimatorUpdateMode::UnscaledTime);
  Frames(6);
  engine->set_timeScale(0);
  const float frozen = scaled.probe->alpha;
  Frames(12);
  EXPECT_FLOAT_EQ(scaled.probe->alpha, frozen);
  // The unscaled rig has run 6 + 12 = 18 frames, 0.6 seconds, while the scaled one stays where it
  // was at frame 6.
  EXPECT_NEAR(unscaled.probe->alpha, 0.6f, 1e-4f);
}

TEST_F(ClipTest, BrokenClipsAndTargetsAreLoggedOncePerAnimator) {
  Rig rig = Place();
  rig.animator->Play("Broken");
  Frames(3);
  // Three frames sample the missing clip but leave one message, so a bad clip cannot flood the
  // log.
  EXPECT_EQ(log.Count("clip 'missing.anim.json' could not be loaded"), 1u);
  rig.animator->Play("Loop");
  Frames(3);
  EXPECT_EQ(log.Count("has no property 'nosuchfield'"), 1u);
  // The valid curve of the same clip still plays.
  EXPECT_GT(rig.animator->gameObject().transform().localPosition.x, 0.0f);
}

TEST_F(ClipTest, WronglyTypedMembersOfAClipFileWarnNamingFileAndMember) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("quib-clip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "odd.anim.json") << R"({"name": 4, "length": "long"})";
  AssetDb::SetRoot(dir.string());
  LogCapture problems(LogCapture::Kind::Problems);
  auto clip = AssetDb::Load<AnimationClip>("odd.anim.json");
  // The wrongly typed name is dropped in favour of the file's name, and the clip still loads.
  EXPECT_EQ(clip->name, "odd.anim.json");
  EXPECT_TRUE(problems.Contains("odd.anim.json: member 'name' is a number, not a string"));
  EXPECT_TRUE(problems.Contains("odd.anim.json: length"));
  std::filesystem::remove_all(dir);
}

TEST_F(ClipTest, FloatFieldAddressesPartsOfDeclaredFields) {
  auto* o = engine->CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  struct Case {
    const char* name;
    bool found;
    float readBack;  // after writing 0.75
  };
  const Case cases[] = {{"alpha", true, 0.75f},   {"color.a", true, 0.75f}, {"main.speed", true, 0.75f},
                        {"flag", true, 1},         {"count", true, 1},       {"color.x", false, 0},
                        {"main", false, 0},        {"main.nope", false, 0},  {"label", false, 0},
                        {"", false, 0},            {"alpha.x", false, 0}};
  for (const Case& c : cases) {
    // Set() and Get() must agree on which names exist. A whole struct, a string, an empty name and
    // a part of a plain float are all refused.
    EXPECT_EQ(FloatField::Set(*p, c.name, 0.75f), c.found) << c.name;
    auto got = FloatField::Get(*p, c.name);
    EXPECT_EQ(got.has_value(), c.found) << c.name;
    if (got) {
      // A bool or an integer cannot hold 0.75: the flag becomes true and the count rounds to 1,
      // where cutting off the fraction would give 0.
      EXPECT_FLOAT_EQ(*got, c.readBack) << c.name;
    }
  }
  EXPECT_FLOAT_EQ(p->main.speed, 0.75f);
  // The same addressing works on a built-in component, down to one axis of a vector.
  EXPECT_TRUE(FloatField::Set(o->transform(), "localScale.y", 2));
  EXPECT_FLOAT_EQ(o->transform().localScale.y, 2);
}

}  // namespace
}  // namespace engine::test
