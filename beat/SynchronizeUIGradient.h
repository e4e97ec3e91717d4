#pragma once
// Drives up to three aspects of the UI gradient on its own object, each
// behind its flag: the offset, the two-dimensional offset and the rotation
// (turning at a beat-driven speed, or swinging the angle itself).

#include "beat/RotationType.h"
#include "beat/SoundSyncer.h"

namespace engine {
class UIGradient;
}

namespace quib {

class SynchronizeUIGradient : public SoundSyncer {
  QUIB_COMPONENT(SynchronizeUIGradient)

 public:
  bool IsSynchronizeOffset = false;
  bool IsSynchronizeVerticleHorizontalOffset = false;
  bool IsSynchronizeRotation = false;
  bool IsSynchronizeTwoColor = false;
  bool IsSynchronizeFourColor = false;
  float maxGradiant = 0;
  float minGradiant = 0;
  engine::Vec2 maxVhOffset;
  engine::Vec2 minVgOffset;
  RotationType rotatinType = RotationType::BySpeed;
  float gradiantRotateMax = 0;
  float gradiantRotateMin = 0;
  float current = 0;
  float rotaionVal = -180;

  void Fields(engine::FieldVisitor& v) override;
  void OnBeat() override;
  void OnUpdate() override;

 private:
  engine::UIGradient* Gradient() const;
  engine::Routine UIGradientOffset(float target);
  engine::Routine UIGradientVerticleAndHorizontalOffset(engine::Vec2 target);
  engine::Routine UIGradientRotation(float target);

  engine::RoutineStatePtr offsetRoutine_;
  engine::RoutineStatePtr offset2Routine_;
  engine::RoutineStatePtr rotationRoutine_;
};

}  // namespace quib
