/*
 * Moves one driven number to its beat value by routine and eases it back on resting frames.
 */
#include "beat/FloatBeatEffect.h"

namespace quib {

void FloatBeatEffect::OnBeat() {
  SoundSyncer::OnBeat();
  Restart(routine_, RoutineName(), MoveDriven(BeatValue()));
}

void FloatBeatEffect::OnUpdate() {
  BeforeBeatTest();
  SoundSyncer::OnUpdate();
  if (!Resting()) return;
  // Closes a share of the remaining gap: TotalTimeT 7 at 0.02 s gives 14%, clamped to 100% on long
  // frames.
  if (float* value = Driven()) *value = Lerp(*value, RestValue(), RestFactor());
}

engine::Routine FloatBeatEffect::MoveDriven(float target) {
  return Approach(
      target,
      [this](float& v) {
        const float* p = Driven();
        if (p) v = *p;
        return p != nullptr;
      },
      [this](float v) {
        float* p = Driven();
        if (p) *p = v;
        return p != nullptr;
      });
}

}  // namespace quib
