/*
 * Drives a gradient's offset, two-dimensional offset and rotation, each behind its own flag.
 * OnBeat starts one routine per enabled aspect towards its maximum, and OnUpdate eases the same
 * aspects to their minimum while Resting() holds. The aspects have separate routine handles but
 * share the single `m_IsBeat`. For rotation, `rotatinType` decides whether beat and rest act on
 * the speed in `current` or on the angle, and the speed is turned into an angle in OnUpdate.
 */
#include "beat/SynchronizeUIGradient.h"

#include "engine/ui/UIGradient.h"

namespace quib {

void SynchronizeUIGradient::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "IsSynchronizeOffset", IsSynchronizeOffset);
  engine::Field(v, "IsSynchronizeVerticleHorizontalOffset", IsSynchronizeVerticleHorizontalOffset);
  engine::Field(v, "IsSynchronizeRotation", IsSynchronizeRotation);
  engine::Field(v, "IsSynchronizeTwoColor", IsSynchronizeTwoColor);
  engine::Field(v, "IsSynchronizeFourColor", IsSynchronizeFourColor);
  engine::Field(v, "maxGradiant", maxGradiant);
  engine::Field(v, "minGradiant", minGradiant);
  engine::Field(v, "maxVhOffset", maxVhOffset);
  engine::Field(v, "minVgOffset", minVgOffset);
  engine::Field(v, "rotatinType", rotatinType);
  engine::Field(v, "gradiantRotateMax", gradiantRotateMax);
  engine::Field(v, "gradiantRotateMin", gradiantRotateMin);
  engine::Field(v, "current", current);
  engine::Field(v, "rotaionVal", rotaionVal);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

engine::UIGradient* SynchronizeUIGradient::Gradient() const { return GetComponent<engine::UIGradient>(); }

void SynchronizeUIGradient::OnUpdate() {
  auto* gradient = Gradient();
  // Passing 180 jumps to `rotaionVal` instead of taking off a turn: with its default of -180, an
  // angle of 185 becomes -180, while -185 becomes 175.
  if (gradient && IsSynchronizeRotation && rotatinType == RotationType::BySpeed) {
    // Wraps both ways, so a negative speed keeps the angle bounded too.
    if (gradient->rotation > 180) gradient->rotation = rotaionVal;
    else if (gradient->rotation < -180) gradient->rotation += 360;
    // `current` is in degrees a second, so 90 over a 0.02 s frame adds 1.8. This stands before the
    // Resting() test so that the gradient also turns during a beat.
    gradient->rotation += current * engine::Time::deltaTime();
  }
  SoundSyncer::OnUpdate();
  if (!Resting() || !gradient) return;
  const float t = RestFactor();
  if (IsSynchronizeOffset) gradient->offset = Lerp(gradient->offset, minGradiant, t);
  if (IsSynchronizeVerticleHorizontalOffset) gradient->offset2 = Lerp(gradient->offset2, minVgOffset, t);
  if (IsSynchronizeRotation) {
    // Only the speed is eased here, so the gradient goes on turning at about `gradiantRotateMin`;
    // a minimum of 0 brings it to a stop at whatever angle it has reached.
    if (rotatinType == RotationType::BySpeed) current = Lerp(current, gradiantRotateMin, t);
    else gradient->rotation = Lerp(gradient->rotation, gradiantRotateMin, t);
  }
}

void SynchronizeUIGradient::OnBeat() {
  SoundSyncer::OnBeat();
  // A handle for each aspect lets a beat restart one routine without replacing another's.
  if (IsSynchronizeOffset) Restart(offsetRoutine_, "UIGradientOffset", UIGradientOffset(maxGradiant));
  if (IsSynchronizeVerticleHorizontalOffset)
    Restart(offset2Routine_, "UIGradientVerticleAndHorizontalOffset",
            UIGradientVerticleAndHorizontalOffset(maxVhOffset));
  if (IsSynchronizeRotation) Restart(rotationRoutine_, "UIGradientRotation", UIGradientRotation(gradiantRotateMax));
}

// Each routine ends at once without its flag or its gradient, and clears
// m_IsBeat when it ends: the first to end lets every aspect ease again.

engine::Routine SynchronizeUIGradient::UIGradientOffset(float target) {
  return Approach(
      target,
      [this](float& v) {
        auto* g = Gradient();
        if (g) v = g->offset;
        // The flag is tested on reading only; the write callback checks just the gradient.
        return g && IsSynchronizeOffset;
      },
      [this](float v) {
        auto* g = Gradient();
        if (g) g->offset = v;
        return g != nullptr;
      });
}

engine::Routine SynchronizeUIGradient::UIGradientVerticleAndHorizontalOffset(engine::Vec2 target) {
  return Approach(
      target,
      [this](engine::Vec2& v) {
        auto* g = Gradient();
        if (g) v = g->offset2;
        return g && IsSynchronizeVerticleHorizontalOffset;
      },
      [this](engine::Vec2 v) {
        auto* g = Gradient();
        if (g) g->offset2 = v;
        return g != nullptr;
      });
}

engine::Routine SynchronizeUIGradient::UIGradientRotation(float target) {
  // BySpeed moves the spin speed; Inherent moves the angle itself.
  return Approach(
      target,
      [this](float& v) {
        auto* g = Gradient();
        // Must pick the same variable as the write below, or the approach would start from the
        // speed and write the angle, or the reverse.
        if (g) v = rotatinType == RotationType::BySpeed ? current : g->rotation;
        return g && IsSynchronizeRotation;
      },
      [this](float v) {
        auto* g = Gradient();
        // Both arms are float variables, so the conditional yields the chosen one itself and the
        // assignment lands in it.
        if (g) (rotatinType == RotationType::BySpeed ? current : g->rotation) = v;
        return g != nullptr;
      });
}

}  // namespace quib
