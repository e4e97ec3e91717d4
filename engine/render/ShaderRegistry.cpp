/*
 * Keeps a map from exact, case-sensitive shader names to kinds, filled by the constructor and open
 * to later additions. Lookups fall back to the default kind, so a name without an entry still
 * gives something to draw with.
 */
#include "engine/render/ShaderRegistry.h"

namespace engine {

ShaderRegistry::ShaderRegistry() {
  Register("default", ShaderKind::Default);
  Register("UI/Default", ShaderKind::Default);
  Register("Sprites/Default", ShaderKind::Default);
  Register("Particles/Alpha Blended", ShaderKind::ParticleAlphaBlended);
  Register("Mobile/Particles/Alpha Blended", ShaderKind::ParticleAlphaBlended);
  Register("Particles/Additive", ShaderKind::ParticleAdditive);
  Register("Mobile/Particles/Additive", ShaderKind::ParticleAdditive);
  Register("Particles/Additive (Soft)", ShaderKind::ParticleAdditiveSoft);
  Register("GrayscaleEffect", ShaderKind::Grayscale);
  Register("Light", ShaderKind::Light);
  Register("WaveFilter", ShaderKind::WaveFilter);
}

// Registering a name again replaces its kind.
void ShaderRegistry::Register(const std::string& name, ShaderKind kind) { kinds_[name] = kind; }

// Names come out sorted, since the map is ordered.
std::vector<std::string> ShaderRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, kind] : kinds_) names.push_back(name);
  return names;
}

ShaderKind ShaderRegistry::Resolve(const std::string& name) const {
  if (name.empty()) return ShaderKind::Default;
  auto it = kinds_.find(name);
  if (it != kinds_.end()) return it->second;
  // insert reports true only for a name not yet in the set; reported_ is mutable so this const
  // lookup can record it.
  if (reported_.insert(name).second && log_)
    log_("Render: unknown shader \"" + name + "\", drawing with the default shader");
  return ShaderKind::Default;
}

}  // namespace engine
