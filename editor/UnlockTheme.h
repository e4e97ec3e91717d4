#pragma once
// Unlocks themes: records the unlock in the preferences, swaps the card's
// buttons and applies the theme. With `shouldUnLockAllTheme` one unlock
// unlocks every theme.

#include "engine/core/Component.h"

namespace quib {

class UnlockTheme : public engine::Component {
  QUIB_COMPONENT(UnlockTheme)

 public:
  static engine::Ref<UnlockTheme> instance;

  bool shouldUnLockAllTheme = false;

  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "shouldUnLockAllTheme", shouldUnLockAllTheme); }
  // Registers before its first frame, not at creation.
  void Start() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  void UnlockThemeFromAndroid(int id);
  void UnlockAllTheme(int number);
  bool IsUnlockedAllTheme() const;
};

}  // namespace quib
