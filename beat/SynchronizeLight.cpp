/*
 * Gives the base the address of the light's intensity, null without a light.
 */
#include "beat/SynchronizeLight.h"

#include "engine/fx/LightSource.h"

namespace quib {

float* SynchronizeLight::Driven() {
  auto* light = GetComponent<engine::LightSource>();
  return light ? &light->intensity : nullptr;
}

}  // namespace quib
