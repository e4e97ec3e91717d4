#pragma once
// Scenes by build index, loaded from scene files. A single load replaces every
// object not marked to survive scene changes; an asynchronous load can hold
// its activation until allowed.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Takes ownership of a root object.
  GameObject* AddRoot(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> TakeRoot(GameObject* root);

 private:
  friend class Engine;
  int buildIndex_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// The held or running asynchronous load of one scene.
class SceneLoadOperation : public AsyncOperation {
 public:
  explicit SceneLoadOperation(int buildIndex) : buildIndex_(buildIndex) {}
  int buildIndex() const { return buildIndex_; }
  // While false the load stops at 0.9 and the scene does not replace the current one.
  bool allowSceneActivation = true;
  void Poll() override;

 private:
  friend class Engine;
  int buildIndex_;
  bool activated_ = false;
};

}  // namespace engine
