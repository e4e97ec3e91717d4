#pragma once
// Unlocks transitions: records the unlock in the preferences, swaps the
// card's buttons and applies the transition. With
// `shouldUnlockAllTranscation` one unlock unlocks every transition.

#include "engine/core/Component.h"

namespace quib {

class UnlockTransaction : public engine::Component {
  QUIB_COMPONENT(UnlockTransaction)

 public:
  static engine::Ref<UnlockTransaction> instance;

  bool shouldUnlockAllTranscation = false;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "shouldUnlockAllTranscation", shouldUnlockAllTranscation);
  }
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  void UnlockTransactionFromAndroid(int id);
  void UnlockAllTransaction(int number);
  bool IsUnlockedAllTransition() const;
};

}  // namespace quib
