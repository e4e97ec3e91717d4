#pragma once
// Writes "Score : " and a score into the text on its own object once,
// before the first frame.

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace quib {

class DisplayScore : public engine::Component {
  QUIB_COMPONENT(DisplayScore)

 public:
  engine::Ref<engine::Text> txt;
  int32_t currentscore = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "txt", txt);
    engine::Field(v, "currentscore", currentscore);
  }
  bool WantsUpdate() const override { return false; }
  void Start() override {
    txt = GetComponent<engine::Text>();
    if (auto* t = txt.Get()) t->text = "Score : " + std::to_string(currentscore);
  }
};

}  // namespace quib
