#pragma once
// Lines up the active children left to right in sibling order inside the
// padded rectangle, `spacing` apart. Each child takes its own width (its
// size delta) unless the group controls sizes; spare room goes to the
// children when they are forced to expand, otherwise the row is placed by
// `childAlignment`.

#include "engine/core/Component.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/UiEnums.h"

namespace engine {

struct RectOffset : Record {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  void Fields(FieldVisitor& v) override {
    Field(v, "left", left);
    Field(v, "right", right);
    Field(v, "top", top);
    Field(v, "bottom", bottom);
  }
};

class HorizontalLayoutGroup : public Component, public LayoutController {
  QUIB_COMPONENT(HorizontalLayoutGroup)

 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Layout); }
  void ApplyLayout() override;
};

}  // namespace engine
