/*
 * Gives the visitor the pop-up's fields by name and finds the component on a panel, turning a
 * missing one into an error that carries the panel's name.
 */
#include "editor/PopUpDetails.h"

namespace quib {

void PopUpDetails::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "popUpPanel", popUpPanel);
  engine::Field(v, "backGround", backGround);
  engine::Field(v, "previewPanel", previewPanel);
  engine::Field(v, "dismissButton", dismissButton);
  engine::Field(v, "isActive", isActive);
}

PopUpDetails& PopUpDetails::Of(const engine::Ref<engine::GameObject>& panel) {
  auto* d = panel->GetComponent<PopUpDetails>();
  if (!d) throw engine::NullReferenceError(panel->name + " has no PopUpDetails");
  return *d;
}

}  // namespace quib
