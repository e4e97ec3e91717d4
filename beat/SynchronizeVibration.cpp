/*
 * Shakes the object in x and y around the position that OnStart stores in `currPos`.
 */
#include "beat/SynchronizeVibration.h"

#include "engine/core/Transform.h"

namespace quib {

void SynchronizeVibration::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "scaleQty", scaleQty);
  engine::Field(v, "currPos", currPos);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

void SynchronizeVibration::OnStart() { currPos = transform().localPosition; }

void SynchronizeVibration::BeforeBeatTest() {
  const engine::Vec3 r = engine::Engine::Get().RandomInsideUnitSphere();
  engine::Vec3& p = transform().localPosition;
  // Offsets start from `currPos`, so they do not add up: a base x of 5, r.x of -0.5 and `scaleQty`
  // of 2 give 4.
  p = {currPos.x + r.x * scaleQty, currPos.y + r.y * scaleQty, p.z};
}

}  // namespace quib
