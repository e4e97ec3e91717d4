#include "catalogue/CategoryManagement.h"

namespace quib {

engine::Ref<CategoryManagement> CategoryManagement::instance;

void CategoryManagement::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "templatePrefab", templatePrefab);
  engine::Field(v, "templateContent", templateContent);
}

}  // namespace quib
