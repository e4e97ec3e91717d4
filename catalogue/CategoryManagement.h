#pragma once
// The user-data intake of the editor scene. Only what the catalogue's strip
// reads of it so far: where catalogue buttons go and the button they copy.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace quib {

class CategoryManagement : public engine::Component {
  QUIB_COMPONENT(CategoryManagement)

 public:
  static engine::Ref<CategoryManagement> instance;

  engine::Ref<engine::GameObject> templatePrefab;   // the catalogue button template
  engine::Ref<engine::GameObject> templateContent;  // the container of catalogue buttons

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }
};

}  // namespace quib
