/*
 * Maps type names to factories, so components and records can be created from a name alone.
 * Registration fills the two tables and the Create functions look names up in them, returning null
 * for an unknown one, so a type must be registered before it is first created.
 */
#include "engine/core/Registry.h"

#include "engine/core/Animator.h"
#include "engine/core/Transform.h"

namespace engine {

// The table is built on first use, so it exists whichever caller comes first.
std::map<std::string, std::function<std::unique_ptr<Component>()>>& TypeRegistry::Components() {
  static std::map<std::string, std::function<std::unique_ptr<Component>()>> m;
  return m;
}

std::map<std::string, std::function<std::shared_ptr<RecordAsset>()>>& TypeRegistry::Records() {
  static std::map<std::string, std::function<std::shared_ptr<RecordAsset>()>> m;
  return m;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const std::string& type) {
  auto it = Components().find(type);
  return it == Components().end() ? nullptr : it->second();
}

std::shared_ptr<RecordAsset> TypeRegistry::CreateRecord(const std::string& type) {
  auto it = Records().find(type);
  return it == Records().end() ? nullptr : it->second();
}

std::vector<std::string> TypeRegistry::ComponentTypes() {
  std::vector<std::string> out;
  // The map iterates in key order, so names come out sorted whatever the order of registration.
  for (auto& [k, _] : Components()) out.push_back(k);
  return out;
}

std::vector<std::string> TypeRegistry::RecordTypes() {
  std::vector<std::string> out;
  for (auto& [k, _] : Records()) out.push_back(k);
  return out;
}

void RegisterCoreTypes() {
  TypeRegistry::RegisterComponent<Transform>();
  TypeRegistry::RegisterComponent<RectTransform>();
  TypeRegistry::RegisterComponent<Animator>();
  RegisterAnimatorAssets();
}

}  // namespace engine
