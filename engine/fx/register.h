#pragma once
// Registration of the effects module: component types (once per process) and
// the particle step (once per engine).

namespace engine {

class Engine;

void RegisterFxTypes();
// ParticleSystem::StepAll on FramePhase::Particles.
void AddFxSystems(Engine& engine);

}  // namespace engine
