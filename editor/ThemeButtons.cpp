/*
 * Switches a card's look through its parts: marking toggles the name label's UIGradient and throws
 * if there is none, while an unlock swaps the two buttons by activity.
 */
#include "editor/ThemeButtons.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIGradient.h"

namespace quib {

void ThemeButtons::SetMarked(bool marked) const {
  auto* gradient = themeName->GetComponent<engine::UIGradient>();
  if (!gradient) throw engine::NullReferenceError("no UIGradient on the name label of '" + gameObject().name + "'");
  gradient->set_enabled(marked);
}

void ThemeButtons::ShowUnlocked() const {
  UnLockButtonTransaction->gameObject().SetActive(false);
  TransactionButton->gameObject().SetActive(true);
}

}  // namespace quib
