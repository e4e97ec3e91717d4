#include "engine/fx/LightSource.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<ObjectId>& Live() {
  static std::vector<ObjectId> live;
  return live;
}
}  // namespace

void LightSource::OnEnable() { Live().push_back(Id()); }
void LightSource::OnDisable() { std::erase(Live(), Id()); }

std::vector<Light> LightSource::Collect() {
  std::vector<Light> out;
  for (ObjectId id : Live())
    if (auto* l = dynamic_cast<LightSource*>(objectdb::Find(id)); l && l->isActiveAndEnabled())
      out.push_back({l->color, l->intensity});
  return out;
}

}  // namespace engine
