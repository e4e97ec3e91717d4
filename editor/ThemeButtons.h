#pragma once
// The component on the root of every theme, transition and frame card: the
// button that offers the unlock, the one that applies the item, and the name
// label whose gradient shows while the card is marked.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace quib {

class ThemeButtons : public engine::Component {
  QUIB_COMPONENT(ThemeButtons)

 public:
  engine::Ref<engine::Button> UnLockButtonTransaction;
  engine::Ref<engine::Button> TransactionButton;
  engine::Ref<engine::Text> themeName;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "UnLockButtonTransaction", UnLockButtonTransaction);
    engine::Field(v, "TransactionButton", TransactionButton);
    engine::Field(v, "themeName", themeName);
  }
  bool WantsUpdate() const override { return false; }

  // The name gradient on or off: on only on the marked card.
  void SetMarked(bool marked) const;
  // After an unlock: the apply button takes the unlock button's place.
  void ShowUnlocked() const;
};

}  // namespace quib
