#pragma once
// Pulses the local scale of its own object: to `max` on a beat (only on the
// axes `axiss` names, the others held at `min`), easing all three back to
// `min` between beats.

#include "beat/Axis.h"
#include "beat/SoundSyncer.h"

namespace quib {

class SynchronizeScale : public SoundSyncer {
  QUIB_COMPONENT(SynchronizeScale)

 public:
  engine::Vec3 max{1.01f, 1.01f, 1.01f};
  engine::Vec3 min{1, 1, 1};
  Axis axiss = Axis::XYZ;

  void Fields(engine::FieldVisitor& v) override;
  void OnBeat() override;
  void OnUpdate() override;

 private:
  engine::Routine MoveToScale(engine::Vec3 target);
  engine::RoutineStatePtr routine_;
};

}  // namespace quib
