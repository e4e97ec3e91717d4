#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A non-interactable group above blocks taps on everything below it.
  for (GameObject* o = &gameObject(); o; o = o->parent()) {
    auto* g = o->GetComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  onClick.Invoke();
  return true;
}

}  // namespace engine
