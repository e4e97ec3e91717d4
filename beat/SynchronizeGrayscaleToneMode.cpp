/*
 * Caches the applier in Start and exposes its effect amount to the base through that reference.
 */
#include "beat/SynchronizeGrayscaleToneMode.h"

namespace quib {

void SynchronizeGrayscaleToneMode::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  engine::Field(v, "max", max);
  engine::Field(v, "min", min);
  engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
  engine::Field(v, "img", img);
  engine::Field(v, "mat", mat);
  engine::Field(v, "grayscale", grayscale);
}

void SynchronizeGrayscaleToneMode::Start() {
  img = GetComponent<engine::UiImage>();
  mat = img ? img->material : nullptr;
  grayscale = GetComponent<GrayscaleEffectApplier>();
}

// Makes no new lookup, so an applier added after Start is not picked up.
float* SynchronizeGrayscaleToneMode::Driven() {
  auto* applier = grayscale.Get();
  return applier ? &applier->effect : nullptr;
}

}  // namespace quib
