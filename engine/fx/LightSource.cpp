/*
 * Packs a light component's settings into the renderer's plain value and gathers such values from
 * the running engine.
 */
#include "engine/fx/LightSource.h"

#include "engine/core/Engine.h"

namespace engine {

Light LightSource::CurrentLight() const { return Light{color, intensity, static_cast<uint32_t>(cullingMask)}; }

std::vector<Light> LightSource::Collect() { return CollectLights(Engine::Get()); }

}  // namespace engine
