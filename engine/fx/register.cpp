/*
 * Makes the effects components known to the type registry and hooks the particle step into an
 * engine's particle phase. One hook serves the whole engine, because StepAll itself goes through
 * the particle systems.
 */
#include "engine/fx/register.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/fx/LensFlare.h"
#include "engine/fx/LightSource.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"

namespace engine {

void RegisterFxTypes() {
  TypeRegistry::RegisterComponent<ParticleSystem>();
  TypeRegistry::RegisterComponent<ParticleSystemRenderer>();
  TypeRegistry::RegisterComponent<LightSource>();
  TypeRegistry::RegisterComponent<LensFlare>();
  TypeRegistry::RegisterComponent<LineRenderer>();
}

void AddFxSystems(Engine& engine) { engine.AddSystem(FramePhase::Particles, [] { ParticleSystem::StepAll(); }); }

}  // namespace engine
