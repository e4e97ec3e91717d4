/*
 * Moves particle noise strength between a beat value and a rest value, as three axis strengths or
 * as one, depending on `separateAxes`. OnBeat restarts the routine that approaches the beat value,
 * and OnUpdate eases back while Resting() holds. Both reach the module through Noise(), which
 * looks the system up anew, so no pointer is kept across frames.
 */
#include "beat/SynchronizeParticleNoice.h"

#include "engine/fx/ParticleSystem.h"

namespace quib {
namespace {

// Strengths are curves read through their constant and written as constants.
void SetConstant(engine::MinMaxCurve& curve, float value) {
  // A curve authored in another mode loses that mode on the first write.
  curve.mode = engine::CurveMode::Constant;
  curve.constant = value;
}

engine::Vec3 AxisStrengths(const engine::NoiseModule& n) {
  return {n.strengthX.constant, n.strengthY.constant, n.strengthZ.constant};
}

void SetAxisStrengths(engine::NoiseModule& n, engine::Vec3 v) {
  SetConstant(n.strengthX, v.x);
  SetConstant(n.strengthY, v.y);
  SetConstant(n.strengthZ, v.z);
}

}  // namespace

void SynchronizeParticleNoice::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "_beatNoice", _beatNoice);
  engine::Field(v, "_restNoice", _restNoice);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

engine::NoiseModule* SynchronizeParticleNoice::Noise() const {
  auto* particles = GetComponent<engine::ParticleSystem>();
  return particles ? &particles->noise : nullptr;
}

void SynchronizeParticleNoice::OnUpdate() {
  SoundSyncer::OnUpdate();
  if (!Resting()) return;
  auto* noise = Noise();
  if (!noise) return;
  const float t = RestFactor();
  // Closes a share t of the remaining gap: a strength of 2 with a rest of 0 and t at 0.5 goes to
  // 1, then 0.5 on the next such update.
  if (noise->separateAxes) SetAxisStrengths(*noise, Lerp(AxisStrengths(*noise), _restNoice, t));
  else SetConstant(noise->strength, Lerp(noise->strength.constant, min, t));
}

void SynchronizeParticleNoice::OnBeat() {
  SoundSyncer::OnBeat();
  Restart(routine_, "ParticleNoice", ParticleNoice());
}

engine::Routine SynchronizeParticleNoice::ParticleNoice() {
  auto* noise = Noise();
  if (!noise) {
    // No Approach runs on this path to end the beat, so the flag is cleared here; left set, it
    // would hold off the easing.
    m_IsBeat = false;
    co_return;
  }
  // The form is chosen once, at the first step; the system is looked up at every step.
  if (noise->separateAxes) {
    co_await Approach(
        _beatNoice,
        [this](engine::Vec3& v) {
          auto* n = Noise();
          if (n) v = AxisStrengths(*n);
          return n != nullptr;
        },
        [this](engine::Vec3 v) {
          auto* n = Noise();
          if (n) SetAxisStrengths(*n, v);
          return n != nullptr;
        });
  } else {
    co_await Approach(
        max,
        [this](float& v) {
          auto* n = Noise();
          if (n) v = n->strength.constant;
          return n != nullptr;
        },
        [this](float v) {
          auto* n = Noise();
          if (n) SetConstant(n->strength, v);
          return n != nullptr;
        });
  }
}

}  // namespace quib
