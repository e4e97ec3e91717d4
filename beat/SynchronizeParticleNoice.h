#pragma once
// Drives the noise strength of the particle system on its own object: per
// axis (`_beatNoice` on a beat, `_restNoice` at rest) when the noise module
// has separate axes, else one strength (`max`, `min`).

#include "beat/SoundSyncer.h"

namespace engine {
struct NoiseModule;
}

namespace quib {

class SynchronizeParticleNoice : public SoundSyncer {
  QUIB_COMPONENT(SynchronizeParticleNoice)

 public:
  float max = 0;
  float min = 0;
  engine::Vec3 _beatNoice;
  engine::Vec3 _restNoice;

  void Fields(engine::FieldVisitor& v) override;
  void OnBeat() override;
  void OnUpdate() override;

 private:
  engine::NoiseModule* Noise() const;
  engine::Routine ParticleNoice();
  engine::RoutineStatePtr routine_;
};

}  // namespace quib
