#pragma once
// A CPU particle system: emits particles by rate and bursts from a shape,
// moves them by start speed, gravity and noise, and ages them out. Stepped
// once a frame in the particle phase by its own clock (scaled time unless the
// main module says unscaled, times main.simulationSpeed); inactive systems
// stand still. Random choices come from the system's own generator, seeded
// from `randomSeed` or, with `useAutoRandomSeed`, from the engine's generator
// when the system first plays, so a run under one engine seed repeats exactly.
// A ParticleSystemRenderer on the same object draws the particles.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/fx/ParticleModules.h"
#include "engine/fx/ParticleNoise.h"

namespace engine {

struct SimParticle {
  Vec3 position;  // local or world space, as main.simulationSpace says
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;
  Color startColor = Color::White();
  float random = 0;  // 0..1, the particle's own, for two-constant curves

  float Life() const { return lifetime > 0 ? age / lifetime : 1; }
};

class ParticleSystem : public Component {
  QUIB_COMPONENT(ParticleSystem)

 public:
  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  NoiseModule noise;
  SizeOverLifetimeModule sizeOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  bool useAutoRandomSeed = true;
  int32_t randomSeed = 0;

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Particles); }
  void OnEnable() override;

  // Starts (or resumes) emitting from the start of a cycle if stopped.
  void Play();
  // Stops emitting; particles alive live out their lives. With `clear` they go at once.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles at once, playing or not.
  void Emit(int count);

  // Still true after a non-looping cycle ends, until its last particle dies.
  bool isPlaying() const { return playing_ && (!finished_ || !particles_.empty()); }
  bool isEmitting() const { return playing_ && !finished_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<SimParticle>& particles() const { return particles_; }

  // Advances by `dt` seconds of this system's clock (already scaled by
  // simulationSpeed); negative runs it backwards.
  void Simulate(float dt);
  // The drawn size and colour of a particle now.
  float SizeOf(const SimParticle& p) const;
  Color ColorOf(const SimParticle& p) const;

  // Steps every enabled system on an active object; added to FramePhase::Particles.
  static void StepAll();

 private:
  void Seed();
  float Random01();
  Vec3 RandomInsideUnitSphere();
  void EmitOne();
  void StepForward(float dt);
  void StepBackward(float dt);
  void EmitForward(float from, float to);

  std::vector<SimParticle> particles_;
  std::mt19937 rng_;
  ParticleNoise noiseField_;
  bool seeded_ = false;
  bool playing_ = false;
  bool finished_ = false;  // a non-looping cycle has ended
  bool steppedOnce_ = false;
  float time_ = 0;         // into the current cycle
  float emitCarry_ = 0;    // fraction of a particle owed by the rate
  float noiseTime_ = 0;
};

}  // namespace engine
