/*
 * Maps the descriptor's members to their stored names; a member not visited here is not seen by
 * the visitor.
 */
#include "catalogue/records/TemplatePrefab.h"

namespace quib {

void TemplatePrefab::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "UniqueID", UniqueID);
  Field(v, "Prefab", Prefab);
  Field(v, "_Thumbnail", _Thumbnail);
  Field(v, "_Name", _Name);
  Field(v, "_UnlockDefault", _UnlockDefault);
  Field(v, "_IsUnlocked", _IsUnlocked);
}

}  // namespace quib
