#pragma once
// One pop-up of the editor: a panel that slides up into place over a dimming
// backdrop, with an optional object shown beside it and an optional close
// button that the back key presses.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"

namespace quib {

class PopUpDetails : public engine::Component {
  QUIB_COMPONENT(PopUpDetails)

 public:
  engine::Ref<engine::GameObject> popUpPanel;
  engine::Ref<engine::UiImage> backGround;
  engine::Ref<engine::GameObject> previewPanel;
  engine::Ref<engine::Button> dismissButton;
  bool isActive = false;

  void Fields(engine::FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }

  // The pop-up on a panel; a panel without one is a scene error and throws.
  static PopUpDetails& Of(const engine::Ref<engine::GameObject>& panel);
};

}  // namespace quib
