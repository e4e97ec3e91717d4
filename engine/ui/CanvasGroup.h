#pragma once
// Fades a whole UI subtree: its alpha multiplies into everything drawn below
// it, nested groups multiplying down the tree unless one ignores its parents.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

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

// Whether the groups above `o` (itself included) let a user work its
// controls: a non-interactable group disables everything below it, up to a
// group that ignores its parents.
inline bool GroupsInteractable(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent()) {
    auto* g = p->GetComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

}  // namespace engine
