#include "engine/fx/LightSource.h"

#include "engine/view/LightRegistry.h"

namespace engine {

// The render system reads lights from the registry each frame; a light
// reads its fields then, so a beat effect's change shows in the same frame.
void LightSource::OnEnable() {
  ObjectId self = Id();
  LightRegistry::Add(this, [self]() -> Light {
    auto* l = dynamic_cast<LightSource*>(objectdb::Find(self));
    return l ? Light{l->color, l->intensity} : Light{Color::Clear(), 0};
  });
}

void LightSource::OnDisable() { LightRegistry::Remove(this); }

std::vector<Light> LightSource::Collect() { return LightRegistry::Collect(); }

}  // namespace engine
