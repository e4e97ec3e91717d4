/*
 * Hands the fifteen effect lists to a field visitor, each under its member's own name and in
 * declaration order.
 */
#include "beat/SynchronizablePlugins.h"

namespace quib {

// The names are the keys that stored data is matched by, odd spellings included: rename one and
// its stored list is no longer found, leaving the member as it was.
void SynchronizablePlugins::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "_SynchronizeParticle", _SynchronizeParticle);
  engine::Field(v, "_SynchronizeColors", _SynchronizeColors);
  engine::Field(v, "_SynchronizeFlare", _SynchronizeFlare);
  engine::Field(v, "_SynchronizeImageFill", _SynchronizeImageFill);
  engine::Field(v, "_SynchronizeLight", _SynchronizeLight);
  engine::Field(v, "_SynchronizeParticleNoice", _SynchronizeParticleNoice);
  engine::Field(v, "_SynchronizeParticleSize", _SynchronizeParticleSize);
  engine::Field(v, "_SynchronizeGrayscaleToneMode", _SynchronizeGrayscaleToneMode);
  engine::Field(v, "_SynchronizeParticleSpwamedSize", _SynchronizeParticleSpwamedSize);
  engine::Field(v, "_SynchronizePosition", _SynchronizePosition);
  engine::Field(v, "_SynchronizeRotation", _SynchronizeRotation);
  engine::Field(v, "_SynchronizeScale", _SynchronizeScale);
  engine::Field(v, "_SynchronizeUiEffectToneMode", _SynchronizeUiEffectToneMode);
  // Placeholders for user-adjustable effects append to these same lists when they start, so a list
  // can grow beyond what was loaded.
  engine::Field(v, "_SynchronizeUIGradient", _SynchronizeUIGradient);
  engine::Field(v, "_SynchronizeVibration", _SynchronizeVibration);
}

}  // namespace quib
