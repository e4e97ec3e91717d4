/*
 * Keeps one shared list of owner ids and reader callbacks, and calls the readers when the lights
 * are collected.
 */
#include "engine/view/LightRegistry.h"

#include <algorithm>

namespace engine {
namespace {
struct Entry {
  ObjectId owner;
  LightRegistry::Reader read;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> e;
  return e;
}
}  // namespace

void LightRegistry::Add(const Component* owner, Reader read) {
  if (!owner) return;
  // Replaces an earlier entry, so adding an owner twice does not double its light.
  Remove(owner);
  Entries().push_back({owner->Id(), std::move(read)});
}

void LightRegistry::Remove(const Component* owner) {
  if (!owner) return;
  auto& e = Entries();
  e.erase(std::remove_if(e.begin(), e.end(), [&](const Entry& x) { return x.owner == owner->Id(); }), e.end());
}

std::vector<Light> LightRegistry::Collect() {
  std::vector<Light> out;
  auto& e = Entries();
  // Entries of destroyed owners are erased here; those of disabled owners stay and are just
  // skipped below.
  e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return !objectdb::Find(x.owner); }), e.end());
  for (auto& x : e) {
    auto* c = dynamic_cast<Component*>(objectdb::Find(x.owner));
    if (c && c->isActiveAndEnabled()) out.push_back(x.read());
  }
  return out;
}

void LightRegistry::Clear() { Entries().clear(); }

}  // namespace engine
