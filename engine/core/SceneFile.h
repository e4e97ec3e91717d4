#pragma once
// Scene and object-tree files: JSON object trees.
//
//   {"name": "launch", "objects": [
//     {"name": "Canvas", "active": true, "layer": 5, "id": 1,
//      "components": [{"type": "RectTransform", "sizeDelta": [720, 1280]},
//                     {"type": "LaunchApp", "id": 2, "updatePanel": {"ref": 7}}],
//      "children": [...]}]}
//
// Ids are local to the document; a first pass makes every object and
// component, a second fills their fields with references resolved to them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"

namespace engine {

struct SceneDocument {
  std::string name;
  std::vector<std::unique_ptr<GameObject>> roots;
  std::vector<std::string> warnings;
};

// Builds the trees of a scene file without running any component call.
// Throws EngineError with the file name when it cannot be read.
SceneDocument LoadSceneFile(const std::string& fullPath);
SceneDocument BuildSceneDocument(const Json& doc, const std::string& where);

// How a tree is read beyond the field rules: our own files skip a component
// type that is not registered (with a warning); outside data (bundles) fails
// on it, and resolves its assets in its own scope.
struct TreeReadOptions {
  bool strictTypes = false;
  std::function<std::shared_ptr<Asset>(const std::string& path)> loadAsset;
};
std::unique_ptr<GameObject> BuildObjectTree(const Json& object, const std::string& where,
                                            std::vector<std::string>* warnings, const TreeReadOptions& options = {});

// Copies a tree; references into it are remapped to the copy. No component
// call runs; the caller places it.
std::unique_ptr<GameObject> CopyTree(const GameObject& original);

// The components and fields of an object, as JSON (the inspector).
Json InspectObject(const GameObject& o, bool recursive = false);

// An object tree stored as an asset ("*.prefab.json"): inert until copied.
class PrefabAsset : public Asset {
 public:
  std::unique_ptr<GameObject> root;
};

}  // namespace engine
