// Each effect's driven property, its beat and rest values and where it
// departs from the common pattern.
#include <functional>
#include <string>
#include <vector>

#include "BeatTestSupport.h"
#include "beat/GrayscaleEffectApplier.h"
#include "beat/SynchronizeColor.h"
#include "beat/SynchronizeFlare.h"
#include "beat/SynchronizeGrayscaleToneMode.h"
#include "beat/SynchronizeImageFill.h"
#include "beat/SynchronizeLight.h"
#include "beat/SynchronizeParticle.h"
#include "beat/SynchronizeParticleNoice.h"
#include "beat/SynchronizeParticleSize.h"
#include "beat/SynchronizeParticleSpwamedSize.h"
#include "beat/SynchronizePosition.h"
#include "beat/SynchronizeRotation.h"
#include "beat/SynchronizeScale.h"
#include "beat/SynchronizeUIGradient.h"
#include "beat/SynchronizeUiEffectToneMode.h"
#include "beat/SynchronizeVibration.h"
#include "engine/fx/LensFlare.h"
#include "engine/fx/LightSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEffect.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"

namespace quibtest {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Plays quiet and loud frames at a fixed clock to the beat effects and reads the properties they
// drive. A test builds its objects and starting fields before the first frame, which runs the
// set-up. That frame is quiet because the beat timer starts at 0 and cannot fire yet. Going from 0
// to 20 is a beat, holding 20 leaves the effect to ease back to rest, and dropping to 0 is a beat
// again.
class Effects : public BeatEngineTest {};

// Builds an object with the driven component and the effect (beat value 8,
// rest value 2), and reads the driven number.
struct ScalarCase {
  std::string name;
  std::function<quib::SoundSyncer*(Effects&, engine::GameObject*)> make;
  // Looks the value up on the object at each call. Spin speed, shake and minimum particle size
  // come from the effect's own field, not from the transform or renderer it acts on.
  std::function<float(engine::GameObject*)> driven;
};

// A template because max and min are reached through the concrete effect type. The numbers fit
// scalar effects only; SynchronizeScale takes vectors and is set up in its own test.
template <class E>
E* WithValues(E* e) {
  e->max = 8;
  e->min = 2;
  return e;
}

TEST_F(Effects, ScalarEffectsReachTheBeatValueAndEaseBackToRest) {
  const std::vector<ScalarCase> cases = {
      {"fill", [](Effects& t, auto* go) { t.Add<engine::UiImage>(go); return WithValues(t.Add<quib::SynchronizeImageFill>(go)); },
       [](auto* go) { return go->template GetComponent<engine::UiImage>()->fillAmount; }},
      {"flare", [](Effects& t, auto* go) { t.Add<engine::LensFlare>(go); return WithValues(t.Add<quib::SynchronizeFlare>(go)); },
       [](auto* go) { return go->template GetComponent<engine::LensFlare>()->brightness; }},
      {"light", [](Effects& t, auto* go) { t.Add<engine::LightSource>(go); return WithValues(t.Add<quib::SynchronizeLight>(go)); },
       [](auto* go) { return go->template GetComponent<engine::LightSource>()->intensity; }},
      {"height", [](Effects& t, auto* go) { return WithValues(t.Add<quib::SynchronizePosition>(go)); },
       [](auto* go) { return go->transform().localPosition.y; }},
      {"spin speed", [](Effects& t, auto* go) { return WithValues(t.Add<quib::SynchronizeRotation>(go)); },
       [](auto* go) { return go->template GetComponent<quib::SynchronizeRotation>()->defaultPos; }},
      {"shake", [](Effects& t, auto* go) { return WithValues(t.Add<quib::SynchronizeVibration>(go)); },
       [](auto* go) { return go->template GetComponent<quib::SynchronizeVibration>()->scaleQty; }},
      {"simulation speed", [](Effects& t, auto* go) { t.Add<engine::ParticleSystem>(go); return WithValues(t.Add<quib::SynchronizeParticle>(go)); },
       [](auto* go) { return go->template GetComponent<engine::ParticleSystem>()->main.simulationSpeed; }},
      {"minimum particle size",
       [](Effects& t, auto* go) { t.Add<engine::ParticleSystemRenderer>(go); return WithValues(t.Add<quib::SynchronizeParticleSpwamedSize>(go)); },
       [](auto* go) { return go->template GetComponent<quib::SynchronizeParticleSpwamedSize>()->current; }},
      {"tone", [](Effects& t, auto* go) { t.Add<engine::UIEffect>(go); return WithValues(t.Add<quib::SynchronizeUiEffectToneMode>(go)); },
       [](auto* go) { return go->template GetComponent<engine::UIEffect>()->effectFactor; }},
      {"grey-scale", [](Effects& t, auto* go) { t.Add<quib::GrayscaleEffectApplier>(go); return WithValues(t.Add<quib::SynchronizeGrayscaleToneMode>(go)); },
       [](auto* go) { return go->template GetComponent<quib::GrayscaleEffectApplier>()->effect; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* go = Object(c.name.c_str(), true);
    auto* effect = c.make(*this, go);
    Frames(30, 0);  // a second at rest
    EXPECT_NEAR(c.driven(go), 2, 1e-3);
    Frame(20);  // beat: the first step writes the present value
    Frame(20);  // 1/30 s is past timeToBeat: the beat value, exactly
    EXPECT_EQ(c.driven(go), 8);
    EXPECT_FALSE(effect->m_IsBeat);
    // The level stays at 20, so no crossing starts a second beat and these frames are pure
    // release. At the fill's rate of 7 the gap shrinks by 1 - 7/30 a frame, which takes 6 down to
    // about 0.002.
    Frames(30, 20);
    EXPECT_NEAR(c.driven(go), 2, 0.02);
    engine().DestroyImmediate(go);
  }
}

TEST_F(Effects, MinimumParticleSizeShowsThePreviousFramesValueEveryFrame) {
  auto* go = Object();
  auto* renderer = Add<engine::ParticleSystemRenderer>(go);
  auto* effect = WithValues(Add<quib::SynchronizeParticleSpwamedSize>(go));
  // Starts between min 2 and max 8 so that current changes from one frame to the next. At rest on
  // 2 the lag of one frame could not be seen.
  effect->current = 5;
  Frame(0);
  renderer->minParticleSize = 0.3f;  // written over every frame, changed or not
  // Taken before the frame because the effect copies current to the renderer first and eases it
  // afterwards.
  const float before = effect->current;
  Frame(0);
  EXPECT_EQ(renderer->minParticleSize, before);  // the value before this frame's easing
  EXPECT_LT(effect->current, before);
}

TEST_F(Effects, ScaleOnOneAxisHoldsTheOthersAtRestScale) {
  auto* go = Object();
  auto* effect = Add<quib::SynchronizeScale>(go);
  effect->max = {2, 3, 4};
  effect->min = {1, 1, 1};
  effect->axiss = quib::Axis::y;
  go->transform().localScale = {1.5f, 1.5f, 1.5f};
  // Rate 0 switches the easing off, so 1.5 survives the quiet frame and is still there when the
  // beat starts.
  effect->TotalTimeT = 0;
  Frame(0);
  Frame(20);  // first step: x and z jump to rest, y starts from where it stood
  EXPECT_EQ(go->transform().localScale, (Vec3{1, 1.5f, 1}));
  Frames(2, 20);
  EXPECT_EQ(go->transform().localScale, (Vec3{1, 3, 1}));
  effect->TotalTimeT = 7;
  go->transform().localScale = {2, 2, 2};
  Frame(20);
  EXPECT_LT(go->transform().localScale.x, 2);  // the easing takes every axis back
  EXPECT_LT(go->transform().localScale.z, 2);
}

TEST_F(Effects, RotationSpinsByItsSpeedEitherWay) {
  auto* go = Object();
  auto* effect = Add<quib::SynchronizeRotation>(go);
  effect->min = 2;
  // The speed in degrees a second. It starts at min, so the easing leaves it alone, and 30 frames
  // of 2/30 degree add up to 2.
  effect->defaultPos = 2;
  Frames(30, 0);
  EXPECT_NEAR(go->transform().localEulerAngles.z, 2, 1e-3);  // keeps spinning at min between beats
  effect->isInvertRotate = true;
  Frames(30, 0);
  EXPECT_NEAR(go->transform().localEulerAngles.z, 0, 1e-3);
}

TEST_F(Effects, VibrationPinsXAndYToItsHomeAndShakesWithinItsAmplitude) {
  auto* go = Object();
  go->transform().localPosition = {5, 6, 7};
  auto* effect = Add<quib::SynchronizeVibration>(go);
  Frame(0);  // OnStart takes the home position
  EXPECT_EQ(effect->currPos, (Vec3{5, 6, 7}));
  go->transform().localPosition = {50, 60, 70};
  Frame(0);  // amplitude 0: held exactly at home in x and y, z untouched
  EXPECT_EQ(go->transform().localPosition, (Vec3{5, 6, 70}));
  effect->scaleQty = 1;
  // Raised along with scaleQty, because the easing would otherwise draw the amplitude down during
  // the 20 frames.
  effect->min = 1;
  bool moved = false;
  for (int i = 0; i < 20; ++i) {
    Frame(0);
    const Vec3 p = go->transform().localPosition;
    // The bound is on the distance from home, not on each axis: an offset of (0.9, 0.9) gives 1.62
    // and fails.
    EXPECT_LE((p.x - 5) * (p.x - 5) + (p.y - 6) * (p.y - 6), 1.0f + 1e-5f);
    // An effect that stayed at home would pass the bound above, so at least one frame has to move
    // x.
    moved |= p.x != 5;
  }
  EXPECT_TRUE(moved);
}

TEST_F(Effects, ColorOnAnImageDrawsItsBeatColoursAndWhiteWithoutAny) {
  auto* go = Object("Img", true);
  auto* image = Add<engine::UiImage>(go);
  auto* effect = Add<quib::SynchronizeColor>(go);
  effect->TotalTimeT = 0;
  Frame(0);
  EXPECT_EQ(effect->img.Get(), image);
  Frames(3, 20);  // empty colours: white
  EXPECT_EQ(image->color, Color::White());
  effect->colors = {{1, 0, 0, 1}};
  // Dropping from 20 to 0 is itself a beat, so the new colour is used without another loud frame.
  // The two frames after it finish the routine.
  Frame(0);
  Frames(2, 0);
  EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(effect->num, 0);
}

TEST_F(Effects, ColorOnALightTurnsInTheBeatsFrameAndEasesFromTheNext) {
  auto* go = Object();
  auto* light = Add<engine::LightSource>(go);
  auto* effect = Add<quib::SynchronizeColor>(go);
  effect->colors = {{0, 0, 1, 1}};
  effect->defaultColor = {1, 1, 1, 1};
  Frame(0);
  // On a light the beat takes no further steps: the colour and the end of the beat both land in
  // this one frame.
  Frame(20);
  EXPECT_EQ(light->color, (Color{0, 0, 1, 1}));
  EXPECT_FALSE(effect->m_IsBeat);
  Frame(20);
  EXPECT_GT(light->color.r, 0);
}

TEST_F(Effects, ColorListModeStepsMaterialsInTurnAndSkipsAbsentEntries) {
  auto* host = Object("Host");
  auto* effect = Add<quib::SynchronizeColor>(host);
  effect->shouldChangeParticleMatColor = true;
  effect->colors = {{0, 1, 0, 1}};
  auto* image = Add<engine::UiImage>(Object("I", true));
  auto* text = Add<engine::Text>(Object("T", true));
  auto* light = Add<engine::LightSource>(Object("L"));
  std::vector<engine::MaterialPtr> mats;
  for (int i = 0; i < 2; ++i) {
    auto* ps = Object("P");
    effect->_ParticleSystem.push_back(Add<engine::ParticleSystem>(ps));
    auto* r = Add<engine::ParticleSystemRenderer>(ps);
    r->material = std::make_shared<engine::Material>("m", "Particles/Additive");
    r->material->SetColor(quib::SynchronizeColor::kTint, {1, 0, 0, 1});
    // Keeps the renderer's own material, so the checks see what the effect writes into it. If the
    // effect coloured a copy instead, the tint checks would fail.
    mats.push_back(r->material);
  }
  auto* gone = Object("Gone");
  effect->_ParticleSystem.push_back(Add<engine::ParticleSystem>(gone));  // destroyed before the set-up
  engine().DestroyImmediate(gone);
  effect->_ImageList = {image, nullptr};
  effect->_TextList = {text};
  effect->_Lights = {light};
  effect->defaultColor = {1, 1, 1, 1};
  Frame(0);
  // The list keeps one slot per particle system, null for the destroyed one, so its indexes stay
  // in line with _ParticleSystem. The turn has to pass over slot 2 for the beat to end.
  ASSERT_EQ(effect->_MaterialList.size(), 3u);
  EXPECT_EQ(effect->_MaterialList[2], nullptr);

  const Color green{0, 1, 0, 1};
  auto tint = [](const engine::MaterialPtr& m) { return m->GetColor(quib::SynchronizeColor::kTint); };
  const Color tint0 = tint(mats[0]);
  engine().set_timeScale(0);  // images and texts at once; materials and lights wait
  Frame(20);
  EXPECT_EQ(image->color, green);
  EXPECT_EQ(text->color, green);
  EXPECT_EQ(tint(mats[0]), tint0);
  EXPECT_NE(light->color, green);
  engine().set_timeScale(1);
  Frames(2, 20);  // material 0 reaches green, then material 1 starts
  EXPECT_EQ(tint(mats[0]), green);
  EXPECT_NE(tint(mats[1]), green);
  EXPECT_TRUE(effect->m_IsBeat);
  Frame(20);
  EXPECT_EQ(tint(mats[1]), green);
  EXPECT_EQ(light->color, green);
  EXPECT_FALSE(effect->m_IsBeat);
  Frame(20);  // the easing takes every list back towards the rest colour
  EXPECT_GT(image->color.r, 0);
  EXPECT_GT(tint(mats[1]).r, 0);
  EXPECT_GT(light->color.r, 0);
}

TEST_F(Effects, NoiseUsesPerAxisValuesOnlyWithSeparateAxes) {
  for (bool separate : {true, false}) {
    SCOPED_TRACE(separate ? "separate axes" : "one strength");
    auto* go = Object();
    auto* ps = Add<engine::ParticleSystem>(go);
    ps->noise.separateAxes = separate;
    auto* effect = Add<quib::SynchronizeParticleNoice>(go);
    effect->max = 5;
    effect->min = 1;
    // With one strength, strengthX must keep its 1. Neither 3 nor 0.5 equals that, so writing
    // either per-axis value would show.
    effect->_beatNoice = {3, 4, 6};
    effect->_restNoice = {0.5f, 0.5f, 0.5f};
    Frames(40, 0);
    Frames(2, 20);
    if (separate) {
      EXPECT_EQ(ps->noise.strengthX.constant, 3);
      EXPECT_EQ(ps->noise.strengthY.constant, 4);
      EXPECT_EQ(ps->noise.strengthZ.constant, 6);
      EXPECT_NEAR(ps->noise.strength.constant, 1, 1e-6);  // untouched default
    } else {
      EXPECT_EQ(ps->noise.strength.constant, 5);
      EXPECT_EQ(ps->noise.strengthX.constant, 1);
    }
    Frames(40, 20);
    if (separate) EXPECT_NEAR(ps->noise.strengthZ.constant, 0.5f, 1e-3);
    else EXPECT_NEAR(ps->noise.strength.constant, 1, 1e-3);
    engine().DestroyImmediate(go);
  }
}

TEST_F(Effects, ParticleSizeXyzMovesTheAxesInTurnAndReturnsToRest) {
  // The old engine goes first so that two are not alive together; plain assignment would build the
  // new one before destroying the old. The fixture's 30 fps is too coarse here, since one step of
  // 1/30 s passes timeToBeat and x would arrive without being seen on its way.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(Settings(60));
  auto* go = Object();
  auto* ps = Add<engine::ParticleSystem>(go);
  auto* effect = Add<quib::SynchronizeParticleSize>(go);
  effect->max = 3;
  effect->min = 1;
  Frames(60, 0);
  auto& s = ps->sizeOverLifetime;
  Frame(20);
  // The beat's first step only writes the start value, so x begins to move here. The axes y and z
  // get no timeToBeat of their own: each takes one step once the axis before it has arrived, so
  // the beat lasts five frames.
  Frame(20);
  EXPECT_GT(s.xMultiplier, 1);
  EXPECT_EQ(s.yMultiplier, 1);
  Frame(20);  // x arrives after timeToBeat
  EXPECT_EQ(s.xMultiplier, 3);
  EXPECT_EQ(s.yMultiplier, 1);
  Frame(20);  // y in the next step
  EXPECT_EQ(s.yMultiplier, 3);
  EXPECT_EQ(s.zMultiplier, 1);
  Frame(20);  // z in the step after
  EXPECT_EQ(s.zMultiplier, 3);
  EXPECT_FALSE(effect->m_IsBeat);
  // Between beats the multipliers return within a second or so.
  Frames(60, 20);
  EXPECT_NEAR(s.xMultiplier, 1, 0.01);
  EXPECT_NEAR(s.zMultiplier, 1, 0.01);
}

TEST_F(Effects, GradientBySpeedTurnsAndWrapsBothWays) {
  auto* go = Object("G", true);
  auto* gradient = Add<engine::UIGradient>(go);
  auto* effect = Add<quib::SynchronizeUIGradient>(go);
  effect->IsSynchronizeRotation = true;
  // Rate 0 keeps the easing from changing current, so the speed stays at 300 / 30 = 10 degrees a
  // frame.
  effect->TotalTimeT = 0;
  effect->current = 300;  // degrees a second
  gradient->rotation = 170;
  Frames(3, 0);  // 170 → 180 → 190 → wraps to rotaionVal and turns on
  // The limit is tested before the turn, and 180 itself does not pass it. So 180 goes on to 190,
  // and the next frame puts the angle at -180 and adds 10.
  EXPECT_NEAR(gradient->rotation, -180 + 10, 1e-3);
  effect->current = -600;
  for (int i = 0; i < 200; ++i) {
    Frame(0);
    // At 20 degrees a frame the angle can stand one step past the limit until the next frame wraps
    // it, hence the 20 on either side.
    EXPECT_GE(gradient->rotation, -180 - 20 - 1e-3);
    EXPECT_LE(gradient->rotation, 180 + 20 + 1e-3);
  }
}

TEST_F(Effects, GradientRoutinesEndTheBeatForEveryAspect) {
  auto* go = Object("G", true);
  auto* gradient = Add<engine::UIGradient>(go);
  auto* effect = Add<quib::SynchronizeUIGradient>(go);
  effect->maxGradiant = 0.5f;
  effect->maxVhOffset = {0.2f, 0.3f};
  effect->gradiantRotateMax = 40;
  effect->rotatinType = quib::RotationType::Inherent;
  Frame(0);
  Frame(20);  // no flag: no routine, so the beat never ends
  Frames(5, 20);
  EXPECT_TRUE(effect->m_IsBeat);
  EXPECT_EQ(gradient->offset, 0);

  // Set while m_IsBeat is still on from the first beat, which must not keep the next crossing from
  // starting the routines.
  effect->IsSynchronizeOffset = effect->IsSynchronizeVerticleHorizontalOffset = effect->IsSynchronizeRotation = true;
  Frames(2, 0);  // a falling beat, then the beat values
  // Offset, offset2 and rotation arrive in the same frame, so their routines run side by side and
  // not in turn.
  EXPECT_EQ(gradient->offset, 0.5f);
  EXPECT_EQ(gradient->offset2, (Vec2{0.2f, 0.3f}));
  EXPECT_EQ(gradient->rotation, 40);
  EXPECT_FALSE(effect->m_IsBeat);
  Frame(0);
  EXPECT_LT(gradient->rotation, 40);  // Inherent: the angle itself swings back
  EXPECT_LT(gradient->offset, 0.5f);
}

}  // namespace
}  // namespace quibtest
