/*
 * Resolves the simulation speed inside the particle system's main module, null when no system is
 * attached.
 */
#include "beat/SynchronizeParticle.h"

#include "engine/fx/ParticleSystem.h"

namespace quib {

float* SynchronizeParticle::Driven() {
  auto* particles = GetComponent<engine::ParticleSystem>();
  return particles ? &particles->main.simulationSpeed : nullptr;
}

}  // namespace quib
