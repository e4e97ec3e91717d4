#pragma once
// A tappable control. A tap (Press) runs the click bindings while the button
// is interactable and active; code can run them at any time through
// onClick.Invoke().

#include "engine/core/Binding.h"
#include "engine/core/Component.h"

namespace engine {

class Button : public Component {
  QUIB_COMPONENT(Button)

 public:
  bool interactable = true;
  EventBinding onClick;

  void Fields(FieldVisitor& v) override {
    Field(v, "interactable", interactable);
    Field(v, "onClick", onClick);
  }
  void Methods(MethodTable& t) override { t.Method("Press", [this] { Press(); }); }
  bool WantsUpdate() const override { return false; }

  // A user's tap; false when the button does not take it.
  bool Press();
  // Enabled, active, and not disabled by a canvas group above.
  bool IsInteractable() const;
};

}  // namespace engine
