#pragma once
// Outline and drop shadow of the text on the same object. Their colour's
// alpha is multiplied by the text's own, so a fading line fades its outline.

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"

namespace engine {

class Shadow : public Component {
  QUIB_COMPONENT(Shadow)

 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};  // canvas units, y up

  void Fields(FieldVisitor& v) override {
    Field(v, "effectColor", effectColor);
    Field(v, "effectDistance", effectDistance);
  }
  bool WantsUpdate() const override { return false; }
};

class Outline : public Component {
  QUIB_COMPONENT(Outline)

 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};  // the larger of the two is the outline's width

  void Fields(FieldVisitor& v) override {
    Field(v, "effectColor", effectColor);
    Field(v, "effectDistance", effectDistance);
  }
  bool WantsUpdate() const override { return false; }
  float Width() const { return std::max(std::abs(effectDistance.x), std::abs(effectDistance.y)); }
};

}  // namespace engine
