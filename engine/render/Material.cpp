/*
 * Looks properties up without inserting, so reading an unset one leaves HasFloat and HasColor
 * false for it.
 */
#include "engine/render/Material.h"

namespace engine {

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& property, Color fallback) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

// Null both for a property never set and for one set to null.
ImagePtr Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
