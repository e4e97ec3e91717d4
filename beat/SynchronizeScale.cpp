#include "beat/SynchronizeScale.h"

#include "engine/core/Transform.h"

namespace quib {

void SynchronizeScale::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "axiss", axiss);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

void SynchronizeScale::OnUpdate() {
  SoundSyncer::OnUpdate();
  if (!Resting()) return;
  engine::Vec3& scale = transform().localScale;
  scale = Lerp(scale, min, RestFactor());
}

void SynchronizeScale::OnBeat() {
  SoundSyncer::OnBeat();
  Restart(routine_, "MoveToScale", MoveToScale(max));
}

engine::Routine SynchronizeScale::MoveToScale(engine::Vec3 target) {
  // The routine moves all three components; the end test compares the whole
  // vector while only the chosen axis is written, the others held at `min`.
  return Approach(
      target,
      [this](engine::Vec3& v) {
        v = transform().localScale;
        return true;
      },
      [this](engine::Vec3 v) {
        engine::Vec3& s = transform().localScale;
        switch (axiss) {
          case Axis::XYZ: s = v; break;
          case Axis::x: s = {v.x, min.y, min.z}; break;
          case Axis::y: s = {min.x, v.y, min.z}; break;
          case Axis::z: s = {min.x, min.y, v.z}; break;
        }
        return true;
      });
}

}  // namespace quib
