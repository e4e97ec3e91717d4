#pragma once
// Drives the size-over-lifetime multipliers of the particle system on its
// own object: the one `axis` names, or all three with XYZ, to `max` on a
// beat and back towards `min` between beats.

#include "beat/Axis.h"
#include "beat/SoundSyncer.h"

namespace engine {
struct SizeOverLifetimeModule;
}

namespace quib {

class SynchronizeParticleSize : public SoundSyncer {
  QUIB_COMPONENT(SynchronizeParticleSize)

 public:
  Axis axis = Axis::XYZ;
  float max = 0;
  float min = 0;

  void Fields(engine::FieldVisitor& v) override;
  void OnBeat() override;
  void OnUpdate() override;

 private:
  engine::SizeOverLifetimeModule* Size() const;
  engine::Routine ParticleSimmulation(float target);
  engine::RoutineStatePtr routine_;
};

}  // namespace quib
