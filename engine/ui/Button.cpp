/*
 * Gates a tap: Press runs the bindings only when all three checks in IsInteractable pass, else
 * returns false.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
