/*
 * Runs particle systems on the engine's fixed clock and checks how many particles live, where they
 * are and how large they are. MakeSystem supplies a system that emits nothing and whose particles
 * last 100 seconds; a test switches on what it needs, advances with Frames and reads particles().
 * The expected numbers rest on 30 frames to a second, so 15 frames are half a second. Runs are
 * compared by position, which works because the same seed repeats the same particles in the same
 * order.
 */
#include <cmath>

#include "FxTestSupport.h"
#include "engine/anim/FloatField.h"

namespace engine::test {
namespace {

using ParticleTest = FxTest;

// Copies the positions in list order, so the result stays valid after the system or its engine is
// gone.
std::vector<Vec3> Positions(const ParticleSystem& ps) {
  std::vector<Vec3> out;
  for (auto& p : ps.particles()) out.push_back(p.position);
  return out;
}

// MakeSystem applies this before it places the object, so playOnAwake takes effect and no call to
// Play is needed. Sphere and speed spread the particles, which makes a different seed show in
// their positions.
void Moving(ParticleSystem& ps) {
  ps.main.playOnAwake = true;
  ps.emission.rateOverTime = 40;
  ps.shape.shapeType = ShapeType::Sphere;
  ps.main.startSpeed = 2;
}

TEST_F(ParticleTest, SameEngineSeedRepeatsTheRunAndAnotherSeedDoesNot) {
  auto run = [&](uint32_t seed) {
    // This destroys the engine of the previous run along with its systems, which is why run
    // returns copied positions and no pointer.
    MakeEngine(seed);
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
      Moving(p);
      p.noise.enabled = true;
      p.main.startSize.mode = CurveMode::TwoConstants;
      p.main.startSize.constantMin = 0.5f;
      p.main.startSize.constantMax = 1.5f;
    });
    Frames(30);
    return Positions(*ps);
  };
  const auto a = run(11), b = run(11), c = run(12);
  // Two empty runs would also be equal, so the comparison below means something only when
  // particles were born.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, FixedSeedIgnoresTheEngineGenerator) {
  auto run = [&](uint32_t engineSeed) {
    MakeEngine(engineSeed);
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
      Moving(p);
      p.useAutoRandomSeed = false;
      p.randomSeed = 99;
    });
    Frames(10);
    return Positions(*ps);
  };
  EXPECT_EQ(run(1), run(2));
}

TEST_F(ParticleTest, EmissionCountsFromRateBurstsCyclesAndCap) {
  struct Case {
    const char* name;
    float rate;
    // A burst reads as time, count, cycles and interval. {0.5, 3, 2, 0.25} emits 3 at 0.5 s and 3
    // more at 0.75 s: after 20 frames (0.67 s) one round has come, giving 7 + 3 = 10, and after 30
    // frames both, giving 13.
    std::vector<Burst> bursts;
    float duration;
    bool looping;
    int maxParticles;
    int frames;
    int expected;
  };
  // Fractions of a particle are not emitted: 25 a second for half a second is 12.5, so 12. With a
  // one-second looping duration, 45 frames reach the burst at 0 s and again at 1 s, giving 10.
  // Without looping, 60 frames give no more than the first second's 12.
  const Case cases[] = {
      {"rate over half a second", 25, {}, 100, true, 1000, 15, 12},
      {"bursts and repeats so far", 0, {{0, 7, 1, 0}, {0.5f, 3, 2, 0.25f}}, 100, true, 1000, 20, 10},
      {"bursts and repeats all", 0, {{0, 7, 1, 0}, {0.5f, 3, 2, 0.25f}}, 100, true, 1000, 30, 13},
      {"one cycle then stop", 12.5f, {}, 1, false, 1000, 60, 12},
      {"burst again each cycle", 0, {{0, 5, 1, 0}}, 1, true, 1000, 45, 10},
      {"capped", 1000, {}, 100, true, 20, 30, 20},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = MakeSystem([&](ParticleSystem& p) {
      p.emission.rateOverTime = c.rate;
      p.emission.bursts = c.bursts;
      p.main.duration = c.duration;
      p.main.looping = c.looping;
      p.main.maxParticles = c.maxParticles;
    });
    ps->Play();
    Frames(c.frames);
    // Lifetime stays at MakeSystem's 100 seconds, so nothing dies during a case and the live count
    // equals the number emitted.
    EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
    engine->DestroyImmediate(&ps->gameObject());
  }
}

TEST_F(ParticleTest, PlayStopClearAndEmit) {
  ParticleSystem* ps = MakeSystem([](ParticleSystem& p) { p.emission.rateOverTime = 30; });
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0);  // not playing: no emission
  // Emit works on a system that is not playing and adds its particles at once, without a frame.
  ps->Emit(200);
  EXPECT_EQ(ps->particleCount(), 200);
  ps->Clear();
  ps->Play();
  Frames(10);
  const int emitted = ps->particleCount();
  EXPECT_GE(emitted, 9);
  ps->Stop();
  Frames(10);
  EXPECT_EQ(ps->particleCount(), emitted);  // stopped: alive ones stay
  // With true, Stop also removes the living particles; the plain Stop above only ends emission.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, NegativeSimulationSpeedRunsTheSystemBackwards) {
  ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
    Moving(p);
    p.main.gravityModifier = 1;
  });
  Frames(10);
  const auto before = Positions(*ps);
  Frames(10);
  // Checks that the second ten frames added particles, so that running backwards has births to
  // undo.
  ASSERT_GT(ps->particleCount(), static_cast<int>(before.size()));
  ps->main.simulationSpeed = -1;
  Frames(10);
  // Particles born since are gone; the others are back where they were.
  const auto after = Positions(*ps);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // Stepping forwards and back in floats does not cancel exactly, hence a tolerance where the
    // seed tests ask for equality.
    EXPECT_NEAR(after[i].x, before[i].x, 1e-3f) << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-3f) << i;
  }
  // The survivors are at most 10 frames old at this point, so 15 more backwards frames take each
  // of them past its birth.
  Frames(15);
  EXPECT_EQ(ps->particleCount(), 0);  // aged below zero, and nothing emitted
  ps->main.simulationSpeed = 0;
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->main.simulationSpeed = 1;
  Frames(5);
  EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(ParticleTest, ZeroSpeedOrTimeScaleFreezesAndUnscaledTimeRuns) {
  ParticleSystem* frozen = MakeSystem(Moving);
  ParticleSystem* unscaled = MakeSystem([](ParticleSystem& p) {
    Moving(p);
    p.main.useUnscaledTime = true;
  });
  Frames(5);
  engine->set_timeScale(0);
  // One frame runs under the new time scale before the snapshot, so the comparison covers only
  // frames that were frozen from start to end.
  Frames(1);
  const auto held = Positions(*frozen);
  const int count = unscaled->particleCount();
  Frames(5);
  EXPECT_EQ(Positions(*frozen), held);
  EXPECT_GT(unscaled->particleCount(), count);
}

TEST_F(ParticleTest, NoiseStrengthsMoveParticlesPerAxis) {
  struct Case {
    const char* name;
    bool enabled, separate;
    float strength;
    Vec3 axes;
    bool xMoves, yMoves;
  };
  const Case cases[] = {
      {"off", false, false, 3, {3, 3, 3}, false, false},
      {"zero strength", true, false, 0, {3, 3, 3}, false, false},
      {"one strength", true, false, 3, {0, 0, 0}, true, true},
      {"x only", true, true, 3, {3, 0, 0}, true, false},
      {"y only", true, true, 0, {0, 3, 0}, false, true},
  };
  // A null case gives the baseline with the noise settings untouched. The seed is fixed, so any
  // difference from the baseline comes from the noise.
  auto run = [&](const Case* c) {
    ParticleSystem* ps = MakeSystem([&](ParticleSystem& p) {
      Moving(p);
      p.useAutoRandomSeed = false;
      p.randomSeed = 5;
      if (!c) return;
      p.noise.enabled = c->enabled;
      p.noise.separateAxes = c->separate;
      p.noise.strength.constant = c->strength;
      p.noise.strengthX.constant = c->axes.x;
      p.noise.strengthY.constant = c->axes.y;
      p.noise.strengthZ.constant = c->axes.z;
      p.noise.frequency = 2;
    });
    Frames(20);
    auto out = Positions(*ps);
    engine->DestroyImmediate(&ps->gameObject());
    return out;
  };
  const auto base = run(nullptr);
  // The rows also show which strengths count: with separateAxes off the per-axis values are
  // ignored, and with it on the single strength is. "x only" sets that strength to 3 and y still
  // stays put.
  for (const Case& c : cases) {
    const auto got = run(&c);
    ASSERT_EQ(got.size(), base.size()) << c.name;
    float dx = 0, dy = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      dx = std::max(dx, std::abs(got[i].x - base[i].x));
      dy = std::max(dy, std::abs(got[i].y - base[i].y));
    }
    EXPECT_EQ(dx > 1e-3f, c.xMoves) << c.name << " dx " << dx;
    EXPECT_EQ(dy > 1e-3f, c.yMoves) << c.name << " dy " << dy;
  }
}

TEST_F(ParticleTest, SizeOverLifetimeMultipliersScaleTheDrawnSize) {
  struct Case {
    bool enabled, separate;
    Vec3 multipliers;
    float expected;
  };
  // The start size is 2. With one multiplier for all axes only x counts: 2 × 1.5 = 3, and the
  // nines are ignored. With separate axes the results fit the geometric mean of x and y: 2 × √(4 ×
  // 1) = 4, and a zero on y gives 0. The z value has no effect.
  const Case cases[] = {
      {false, false, {3, 3, 3}, 2},  {true, false, {1, 1, 1}, 2},  {true, false, {1.5f, 9, 9}, 3},
      {true, true, {4, 1, 7}, 4},    {true, true, {1, 0, 1}, 0},
  };
  ParticleSystem* ps = MakeSystem([](ParticleSystem& p) { p.main.startSize = 2; });
  ps->Emit(1);
  // One particle serves all rows, because SizeOf reads the module's settings when called and not
  // at birth.
  for (const Case& c : cases) {
    ps->sizeOverLifetime.enabled = c.enabled;
    ps->sizeOverLifetime.separateAxes = c.separate;
    ps->sizeOverLifetime.xMultiplier = c.multipliers.x;
    ps->sizeOverLifetime.yMultiplier = c.multipliers.y;
    ps->sizeOverLifetime.zMultiplier = c.multipliers.z;
    EXPECT_FLOAT_EQ(ps->SizeOf(ps->particles()[0]), c.expected);
  }
  // A curve over the particle's life, read at its age.
  ps->sizeOverLifetime = {};
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size.mode = CurveMode::Curve;
  ps->sizeOverLifetime.size.curve.keys = {{0, 0}, {1, 1}};
  ps->main.startLifetime = 1;
  // Removes the particle born with the 100-second lifetime, so that index 0 is the new one, which
  // lives for 1 second.
  ps->Clear();
  ps->Emit(1);
  Frames(15);
  // After 15 frames the particle is halfway through its life, where the curve gives 0.5, and 2 ×
  // 0.5 = 1.
  EXPECT_NEAR(ps->SizeOf(ps->particles()[0]), 1.0f, 1e-3f);
}

TEST_F(ParticleTest, ModuleSettingsAreReachableByFieldName) {
  ParticleSystem* ps = MakeSystem();
  // The path is made of the field names joined by dots, through the module and, for a curve, down
  // to its constant. Renaming one of these fields changes the path.
  EXPECT_TRUE(FloatField::Set(*ps, "main.simulationSpeed", -0.5f));
  EXPECT_TRUE(FloatField::Set(*ps, "noise.strengthY.constant", 4));
  EXPECT_TRUE(FloatField::Set(*ps, "sizeOverLifetime.zMultiplier", 3));
  EXPECT_FLOAT_EQ(ps->main.simulationSpeed, -0.5f);
  EXPECT_FLOAT_EQ(ps->noise.strengthY.constant, 4);
  EXPECT_FLOAT_EQ(ps->sizeOverLifetime.zMultiplier, 3);
}

TEST_F(ParticleTest, SphereShapeEmitsInsideItsRadiusOutwards) {
  ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
    p.shape.shapeType = ShapeType::Sphere;
    p.shape.radius = 2;
    p.main.startSpeed = 1;
  });
  ps->Emit(500);
  for (const SimParticle& p : ps->particles()) {
    const Vec3 q = p.position;
    const float r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    ASSERT_LE(r, 2.0f + 1e-5f);
    // The sphere is centred on the origin, so the position is also the outward direction. A dot
    // product that is not negative means the particle does not head inwards.
    const float dot = q.x * p.velocity.x + q.y * p.velocity.y + q.z * p.velocity.z;
    ASSERT_GE(dot, -1e-5f);
  }
}

}  // namespace
}  // namespace engine::test
