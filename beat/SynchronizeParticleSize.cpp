#include "beat/SynchronizeParticleSize.h"

#include "engine/fx/ParticleSystem.h"

namespace quib {
namespace {

float* Multiplier(engine::SizeOverLifetimeModule& s, Axis a) {
  switch (a) {
    case Axis::y: return &s.yMultiplier;
    case Axis::z: return &s.zMultiplier;
    default: return &s.xMultiplier;
  }
}

}  // namespace

void SynchronizeParticleSize::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "axis", axis);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

engine::SizeOverLifetimeModule* SynchronizeParticleSize::Size() const {
  auto* particles = GetComponent<engine::ParticleSystem>();
  return particles ? &particles->sizeOverLifetime : nullptr;
}

void SynchronizeParticleSize::OnUpdate() {
  SoundSyncer::OnUpdate();
  if (!Resting()) return;
  auto* size = Size();
  if (!size) return;
  // Eased at TotalTimeT like every other effect: at timeStep (0.005 a second)
  // the particles would stay grown for minutes after a beat.
  const float t = RestFactor();
  if (axis == Axis::XYZ) {
    for (Axis a : {Axis::x, Axis::y, Axis::z}) *Multiplier(*size, a) = Lerp(*Multiplier(*size, a), min, t);
  } else {
    *Multiplier(*size, axis) = Lerp(*Multiplier(*size, axis), min, t);
  }
}

void SynchronizeParticleSize::OnBeat() {
  SoundSyncer::OnBeat();
  Restart(routine_, "ParticleSimmulation", ParticleSimmulation(max));
}

engine::Routine SynchronizeParticleSize::ParticleSimmulation(float target) {
  const bool all = axis == Axis::XYZ;
  const Axis first = all ? Axis::x : axis;
  const Axis last = all ? Axis::z : axis;
  // With XYZ the axes move one after another on one elapsed time that is not
  // reset between them: x takes timeToBeat, y and z then one step each.
  float elapsed = 0;
  for (int a = static_cast<int>(first); a <= static_cast<int>(last); ++a) {
    auto* size = Size();
    if (!size) break;
    float current = *Multiplier(*size, static_cast<Axis>(a));
    const float start = current;
    bool wrote = false;
    for (;;) {
      if (current == target) break;
      if (!(elapsed < timeToBeat)) {
        *Multiplier(*size, static_cast<Axis>(a)) = target;
        wrote = true;
        break;
      }
      current = Lerp(start, target, elapsed / timeToBeat);
      elapsed += engine::Time::deltaTime();
      *Multiplier(*size, static_cast<Axis>(a)) = current;
      co_await engine::NextFrame{};
      size = Size();
      if (!size) break;
    }
    if (!size) break;
    // The arrival write is this axis's step; the next axis moves next frame.
    if (wrote && a != static_cast<int>(last)) co_await engine::NextFrame{};
  }
  m_IsBeat = false;
}

}  // namespace quib
