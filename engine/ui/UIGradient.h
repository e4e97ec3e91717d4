#pragma once
// The colour-gradient effect: two colours along an axis multiplied into the
// image, text or raw image on the same object, while enabled. The axis is
// turned by `rotation` degrees (any value) and moved by `offset` (along it)
// and `offset2` (across the picture, fractions of its size).

#include "engine/core/Component.h"
#include "engine/render/Effects.h"
#include "engine/ui/UiEnums.h"

namespace engine {

class UIGradient : public Component {
  QUIB_COMPONENT(UIGradient)

 public:
  GradientDirection direction = GradientDirection::Horizontal;
  Color color1 = Color::White();
  Color color2 = Color::Black();
  float offset = 0;
  Vec2 offset2{};
  float rotation = 0;

  void Fields(FieldVisitor& v) override {
    Field(v, "direction", direction);
    Field(v, "color1", color1);
    Field(v, "color2", color2);
    Field(v, "offset", offset);
    Field(v, "offset2", offset2);
    Field(v, "rotation", rotation);
  }
  bool WantsUpdate() const override { return false; }

  GradientEffect Effect() const { return {enabled(), direction, color1, color2, offset, offset2, rotation}; }
};

}  // namespace engine
