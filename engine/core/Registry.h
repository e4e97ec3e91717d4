#pragma once
// Component and record-asset types by name, for the scene loader and copies.
// Each folder has one registration function (e.g. RegisterBeatComponents) that
// the front end calls at start-up; nothing registers itself statically.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

class TypeRegistry {
 public:
  template <class T>
  static void RegisterComponent() {
    Components()[T::kTypeName] = [] { return std::unique_ptr<Component>(new T()); };
  }
  template <class T>
  static void RegisterRecord() {
    Records()[T::kTypeName] = [] { return std::shared_ptr<RecordAsset>(new T()); };
  }

  static std::unique_ptr<Component> CreateComponent(const std::string& type);  // nullptr if unknown
  static std::shared_ptr<RecordAsset> CreateRecord(const std::string& type);
  static std::vector<std::string> ComponentTypes();
  static std::vector<std::string> RecordTypes();

 private:
  static std::map<std::string, std::function<std::unique_ptr<Component>()>>& Components();
  static std::map<std::string, std::function<std::shared_ptr<RecordAsset>()>>& Records();
};

// Registers the engine's own component types and asset loaders.
void RegisterCoreTypes();

}  // namespace engine
