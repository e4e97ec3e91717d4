/*
 * Emits, moves and retires particles on the CPU. StepAll turns the frame's delta time into each
 * system's own clock and calls Simulate, which moves the living particles first and emits
 * afterwards, so a newborn keeps its start position until the next step. EmitOne takes its start
 * values from the system's generator, which Play and Emit set up through Seed beforehand. The
 * order of the random draws is part of the result: reordering them changes what a given seed
 * produces.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

Vec3 Normalised(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A vector too short to have a direction, such as a sphere point at the very centre, becomes
  // straight up.
  return len > 1e-6f ? v * (1 / len) : Vec3{0, 1, 0};
}

// The linear part of a 2D affine applied to a vector (z kept).
Vec3 ApplyLinear(const Affine& m, Vec3 v) {
  return {static_cast<float>(m.xx * v.x + m.xy * v.y), static_cast<float>(m.yx * v.x + m.yy * v.y), v.z};
}
}  // namespace

void ParticleSystem::Fields(FieldVisitor& v) {
  Field(v, "main", main);
  Field(v, "emission", emission);
  Field(v, "shape", shape);
  Field(v, "noise", noise);
  Field(v, "sizeOverLifetime", sizeOverLifetime);
  Field(v, "colorOverLifetime", colorOverLifetime);
  Field(v, "useAutoRandomSeed", useAutoRandomSeed);
  Field(v, "randomSeed", randomSeed);
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake && !playing_) Play();
}

void ParticleSystem::Seed() {
  // Seeding happens once, so a later Play continues the random sequence instead of repeating it.
  if (seeded_) return;
  uint32_t seed = static_cast<uint32_t>(randomSeed);
  if (useAutoRandomSeed)
    if (Engine* e = Engine::TryGet()) seed = static_cast<uint32_t>(e->rng()());
  rng_.seed(seed);
  noiseField_ = ParticleNoise(seed);
  seeded_ = true;
}

float ParticleSystem::Random01() { return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f); }

Vec3 ParticleSystem::RandomInsideUnitSphere() {
  for (;;) {
    Vec3 p{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
    // Points in the cube but outside the sphere are thrown away and drawn again, which keeps the
    // density even; the number of draws therefore varies.
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
  }
}

void ParticleSystem::Play() {
  Seed();
  // Play during emission leaves the clock alone; after Stop or a finished cycle it starts again
  // from 0. Living particles are kept either way.
  if (!playing_ || finished_) {
    time_ = 0;
    emitCarry_ = 0;
    steppedOnce_ = false;
  }
  playing_ = true;
  finished_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  Seed();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the limit the new particle is dropped, not queued, and no random number is drawn for it.
  if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
  const float cycle = main.duration > 0 ? std::clamp(time_ / main.duration, 0.0f, 1.0f) : 0;
  SimParticle p;
  p.random = Random01();
  Vec3 pos, dir{0, 1, 0};
  if (shape.enabled) {
    switch (shape.shapeType) {
      case ShapeType::Sphere: {
        const Vec3 r = RandomInsideUnitSphere();
        pos = r * shape.radius;
        dir = Normalised(r);
        break;
      }
      case ShapeType::Circle: {
        // The square root spreads points evenly by area: a quarter of the draws fall within half
        // the radius, since sqrt(0.25) = 0.5.
        const float a = Random01() * 2 * kPi, d = std::sqrt(Random01());
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * (d * shape.radius);
        break;
      }
      case ShapeType::Cone: {
        // A point on the base disc; the direction leans out with the angle.
        const float a = Random01() * 2 * kPi, d = std::sqrt(Random01());
        pos = Vec3{std::cos(a), 0, std::sin(a)} * (d * shape.radius);
        // The lean grows with the distance from the axis: the centre goes straight up and the rim
        // takes the full angle. The clamp at 89 degrees keeps the tangent finite.
        const float lean = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * kPi / 180) * d;
        dir = Normalised({std::cos(a) * lean, 1, std::sin(a) * lean});
        break;
      }
      case ShapeType::Box:
        pos = {(Random01() - 0.5f) * shape.scale.x, (Random01() - 0.5f) * shape.scale.y,
               (Random01() - 0.5f) * shape.scale.z};
        break;
    }
  }
  p.velocity = dir * main.startSpeed.Evaluate(cycle, Random01());
  p.lifetime = std::max(1e-3f, main.startLifetime.Evaluate(cycle, Random01()));
  p.startSize = main.startSize.Evaluate(cycle, Random01());
  p.rotation = main.startRotation.Evaluate(cycle, Random01());
  p.startColor = main.startColor;
  // A world-space particle takes the object's transform once, at birth, so moving the object later
  // does not drag it along. The velocity gets the linear part alone, since a translation must not
  // change it.
  if (main.simulationSpace == SimulationSpace::World && owner()) {
    const Affine m = transform().WorldMatrix();
    const Vec2 w = m.Apply({pos.x, pos.y});
    pos = {w.x, w.y, pos.z};
    p.velocity = ApplyLinear(m, p.velocity);
  }
  p.position = pos;
  particles_.push_back(p);
}

float ParticleSystem::SizeOf(const SimParticle& p) const {
  float s = p.startSize;
  if (sizeOverLifetime.enabled) s *= sizeOverLifetime.Factor(p.Life());
  return std::max(0.0f, s);
}

Color ParticleSystem::ColorOf(const SimParticle& p) const {
  return colorOverLifetime.enabled ? p.startColor * colorOverLifetime.Evaluate(p.Life()) : p.startColor;
}

void ParticleSystem::Simulate(float dt) {
  if (dt > 0) {
    StepForward(dt);
    if (playing_ && !finished_) {
      const float from = time_;
      time_ += dt;
      EmitForward(from, time_);
    }
  } else if (dt < 0) {
    StepBackward(dt);
    // The clock stops at 0 and does not wrap back into an earlier cycle.
    time_ = std::max(0.0f, time_ + dt);
  }
}

void ParticleSystem::StepForward(float dt) {
  const Vec3 gravity{0, -kGravity * main.gravityModifier, 0};
  noiseTime_ += dt;
  std::erase_if(particles_, [&](SimParticle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) return true;
    // Velocity changes before position; StepBackward relies on this order.
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    if (noise.enabled) {
      const Vec3 s = noise.Strength(p.Life());
      const Vec3 n = noiseField_.Sample(p.position * noise.frequency + Vec3{0, 0, noiseTime_ * noise.scrollSpeed});
      p.position = p.position + Vec3{n.x * s.x, n.y * s.y, n.z * s.z} * dt;
    }
    return false;
  });
}

// The forward step undone in reverse order, so that a forward and a backward
// step of the same length cancel for gravity and start speed.
void ParticleSystem::StepBackward(float dt) {
  const Vec3 gravity{0, -kGravity * main.gravityModifier, 0};
  std::erase_if(particles_, [&](SimParticle& p) {
    if (noise.enabled) {
      const Vec3 s = noise.Strength(p.Life());
      const Vec3 n = noiseField_.Sample(p.position * noise.frequency + Vec3{0, 0, noiseTime_ * noise.scrollSpeed});
      p.position = p.position + Vec3{n.x * s.x, n.y * s.y, n.z * s.z} * dt;
    }
    // With dt = 0.1, speed 5 and gravityModifier 1, the forward step gives speed 4.019 and moves
    // 0.4019. Undoing the move first, with that same 4.019, and the gravity second brings back
    // both values.
    p.position = p.position + p.velocity * dt;
    p.velocity = p.velocity + gravity * dt;
    p.age += dt;
    // Ages carry float error; a particle born this frame reads about 0.
    return p.age < -1e-4f;
  });
  // Moved last because the forward step moves it first, so both directions sample the noise at the
  // same field time.
  noiseTime_ += dt;
}

void ParticleSystem::EmitForward(float from, float to) {
  if (!emission.enabled) {
    if (!main.looping && to >= main.duration) finished_ = true;
    return;
  }
  const float duration = std::max(1e-3f, main.duration);
  // Bursts fire when the cycle clock passes their time; the very first step
  // also fires those at time 0.
  auto fired = [&](float at) { return (at > from || (!steppedOnce_ && at >= from)) && at <= to; };
  for (const Burst& b : emission.bursts) {
    for (int c = 0; c < std::max(1, b.cycleCount); ++c) {
      const float at = b.time + c * std::max(0.0f, b.repeatInterval);
      if (at > duration) break;
      // The window leaves out its start and includes its end: over steps 0 to 0.1 and 0.1 to 0.2,
      // a burst at 0.1 fires in the first alone.
      if (fired(at)) Emit(b.count);
    }
  }
  steppedOnce_ = true;
  const float rate = emission.rateOverTime.Evaluate(std::clamp(from / duration, 0.0f, 1.0f), Random01());
  // At 10 per second, a step of 0.04 s owes 0.4 of a particle, and the carry releases a whole one
  // on the third step. Time beyond the cycle's end is left out here and counted after the wrap.
  emitCarry_ += std::max(0.0f, rate) * (std::min(to, duration) - std::min(from, duration));
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= n;
  for (int i = 0; i < n; ++i) EmitOne();
  if (to >= duration) {
    if (main.looping) {
      // With a duration of 5, a step from 4.9 to 5.2 emits for 0.1 s above, then wraps to 0.2 and
      // emits for 0 to 0.2. Clearing steppedOnce_ lets bursts at time 0 fire again in the new
      // cycle.
      time_ = std::fmod(to, duration);
      steppedOnce_ = false;
      // Bursts early in the next cycle that this step already reached.
      if (time_ > 0) EmitForward(0, time_);
    } else {
      finished_ = true;
    }
  }
}

void ParticleSystem::StepAll() {
  Engine& e = Engine::Get();
  e.ForEachIn(FramePart::Particles, [&e](Component* c) {
    auto* ps = static_cast<ParticleSystem*>(c);
    const float dt = (ps->main.useUnscaledTime ? e.unscaledDeltaTime() : e.deltaTime()) * ps->main.simulationSpeed;
    e.Guard(ps, "ParticleSystem", [&] { ps->Simulate(dt); });
  });
}

}  // namespace engine
