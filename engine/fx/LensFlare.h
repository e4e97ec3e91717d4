#pragma once
// A lens flare: an additive glow at the object's position whose size and
// strength follow `brightness` (0 shows nothing; at 1 the glow is `size`
// world units across at full colour; above 1 it grows further, the colour
// staying saturated).

#include "engine/ui/Drawable.h"

namespace engine {

class LensFlare : public Drawable {
  QUIB_COMPONENT(LensFlare)

 public:
  float brightness = 1;
  Color color = Color::White();
  float size = 1;

  void Fields(FieldVisitor& v) override {
    Field(v, "brightness", brightness);
    Field(v, "color", color);
    Field(v, "size", size);
  }
  void Draw(DrawContext& ctx) override;
};

}  // namespace engine
