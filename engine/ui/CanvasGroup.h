#pragma once
// Fades a whole UI subtree: its alpha multiplies into everything drawn below
// it, nested groups multiplying down the tree unless one ignores its parents.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
  QUIB_COMPONENT(CanvasGroup)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& v) override {
    Field(v, "alpha", alpha);
    Field(v, "interactable", interactable);
    Field(v, "blocksRaycasts", blocksRaycasts);
    Field(v, "ignoreParentGroups", ignoreParentGroups);
  }
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::CanvasGroup); }
};

}  // namespace engine
