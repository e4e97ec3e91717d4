#pragma once
// A persistent holder of the two unlock-all switches later screens consult.

#include "engine/core/Component.h"

namespace quib {

class DoNotDestroyee : public engine::Component {
  QUIB_COMPONENT(DoNotDestroyee)

 public:
  static engine::Ref<DoNotDestroyee> instance;
  bool isUnlockAllLyricTemplate = false;
  bool isUnlockAllTheme = false;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "isUnlockAllLyricTemplate", isUnlockAllLyricTemplate);
    engine::Field(v, "isUnlockAllTheme", isUnlockAllTheme);
  }
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace quib
