#pragma once
// Keeps the points of the line on its own object on a set of moving objects,
// point i on the world position of Position[i].

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/LineRenderer.h"

namespace quib {

class LineRendererPositionUpdater : public engine::Component {
  QUIB_COMPONENT(LineRendererPositionUpdater)

 public:
  engine::Ref<engine::LineRenderer> lr;
  std::vector<engine::Ref<engine::Transform>> Position;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "lr", lr);
    engine::Field(v, "Position", Position);
  }
  void Start() override { lr = GetComponent<engine::LineRenderer>(); }
  void Update() override;
};

}  // namespace quib
