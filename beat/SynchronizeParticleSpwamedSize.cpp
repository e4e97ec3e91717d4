#include "beat/SynchronizeParticleSpwamedSize.h"

#include "engine/fx/ParticleSystemRenderer.h"

namespace quib {

void SynchronizeParticleSpwamedSize::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "current", current);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
}

float* SynchronizeParticleSpwamedSize::Driven() {
  // `current` is the effect's own, but without a renderer there is nothing to drive.
  return GetComponent<engine::ParticleSystemRenderer>() ? &current : nullptr;
}

void SynchronizeParticleSpwamedSize::BeforeBeatTest() {
  if (auto* renderer = GetComponent<engine::ParticleSystemRenderer>()) renderer->minParticleSize = current;
}

}  // namespace quib
