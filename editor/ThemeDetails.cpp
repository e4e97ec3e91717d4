/*
 * Lists the theme descriptor's data for the engine's field visitor.
 */
#include "editor/ThemeDetails.h"

namespace quib {

// Each string repeats its member's spelling, odd ones such as effetcMTone included; it is the name
// the visitor receives, so renaming a member does not by itself change it.
void ThemeDetails::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "lstOfUserImage", lstOfUserImage);
  engine::Field(v, "animator", animator);
  engine::Field(v, "img", img);
  engine::Field(v, "effectSyncWithColor", effectSyncWithColor);
  engine::Field(v, "effectWithFilleImage", effectWithFilleImage);
  engine::Field(v, "effectWithLight", effectWithLight);
  engine::Field(v, "effectWithGivenAxis", effectWithGivenAxis);
  engine::Field(v, "effectObjectVibration", effectObjectVibration);
  engine::Field(v, "effectWithLensFlareBright", effectWithLensFlareBright);
  engine::Field(v, "effetcMTone", effetcMTone);
  engine::Field(v, "grayscaleTone", grayscaleTone);
  engine::Field(v, "isTextUnlocked", isTextUnlocked);
}

}  // namespace quib
