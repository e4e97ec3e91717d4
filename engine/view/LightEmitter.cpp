/*
 * Reads each light afresh from the index; the cast relies on the Light part marking only
 * LightEmitters.
 */
#include "engine/view/LightEmitter.h"

#include "engine/core/Engine.h"

namespace engine {

std::vector<Light> CollectLights(Engine& engine) {
  std::vector<Light> out;
  engine.ForEachIn(FramePart::Light, [&](Component* c) { out.push_back(static_cast<LightEmitter*>(c)->CurrentLight()); });
  return out;
}

}  // namespace engine
