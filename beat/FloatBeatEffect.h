#pragma once
// The common shape of the effects that drive one number: the beat test, then
// the rest easing towards the rest value while no beat routine runs; a beat
// restarts the routine that moves the number to the beat value. Subclasses
// say where the number lives and what comes before the beat test.

#include "beat/SoundSyncer.h"

namespace quib {

class FloatBeatEffect : public SoundSyncer {
 public:
  void OnBeat() override;
  void OnUpdate() override;

 protected:
  // The driven number, or nullptr when the object lacks the component.
  virtual float* Driven() = 0;
  virtual float BeatValue() const = 0;
  virtual float RestValue() const = 0;
  virtual const char* RoutineName() const = 0;
  // Per-frame work before the beat test.
  virtual void BeforeBeatTest() {}

  engine::Routine MoveDriven(float target);

  engine::RoutineStatePtr routine_;
};

// The plain members: a beat value `max` and a rest value `min` (defaults per
// effect) and nothing else of their own.
class MaxMinEffect : public FloatBeatEffect {
 public:
  float max;
  float min;

  void Fields(engine::FieldVisitor& v) override {
    BaseFields(v);
    engine::Field(v, "max", max);
    engine::Field(v, "min", min);
    engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
  }

 protected:
  MaxMinEffect(float maxDefault, float minDefault) : max(maxDefault), min(minDefault) {}
  float BeatValue() const override { return max; }
  float RestValue() const override { return min; }
};

}  // namespace quib
