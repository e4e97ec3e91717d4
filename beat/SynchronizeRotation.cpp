#include "beat/SynchronizeRotation.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace quib {

void SynchronizeRotation::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "defaultPos", defaultPos);
  engine::Field(v, "isInvertRotate", isInvertRotate);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

void SynchronizeRotation::BeforeBeatTest() {
  const float step = (isInvertRotate ? -defaultPos : defaultPos) * engine::Time::deltaTime();
  float& z = transform().localEulerAngles.z;
  // Kept within one turn so a long song does not eat the angle's precision.
  z = std::fmod(z + step, 360.0f);
}

}  // namespace quib
