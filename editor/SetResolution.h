#pragma once
// Fixes the screen resolution at the first start and places the beat and
// particle-speed sliders, their resets and the two layer buttons for the
// screen's aspect. Hosted, the positions are worked out once and reused.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace quib {

class SetResolution : public engine::Component {
  QUIB_COMPONENT(SetResolution)

 public:
  engine::Ref<engine::GameObject> BeatsSlide;
  engine::Ref<engine::GameObject> ParticleSimulationSlider;
  engine::Ref<engine::GameObject> RefreshBeatSlider;
  engine::Ref<engine::GameObject> RefreshParticleSimulation;
  engine::Ref<engine::GameObject> leftLayer;
  engine::Ref<engine::GameObject> ChangeLayer;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  // [left, right] local x for the current screen.
  std::array<float, 2> CalculatePosition() const;
  void SetPosition(float beatX, float simulationX);
};

}  // namespace quib
