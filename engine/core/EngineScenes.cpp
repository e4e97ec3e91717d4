#include "engine/core/Engine.h"

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {

// Scene loads (single and held), the roots of the running scenes, finding objects by name.

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount())
    throw ArgumentError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
  pendingSingleLoad_ = buildIndex;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount())
    throw ArgumentError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
  auto op = std::make_shared<SceneLoadOperation>(buildIndex);
  sceneLoads_.push_back(op);
  return op;
}

void SceneLoadOperation::Poll() { SetProgress(allowSceneActivation ? 1.0f : 0.9f); }

void Engine::ProcessSceneLoads() {
  // A held load stays at 0.9 until allowed; then it replaces the scene.
  auto loads = sceneLoads_;
  for (auto& op : loads) {
    op->Poll();
    if (!op->allowSceneActivation || op->activated_) continue;
    op->activated_ = true;
    std::erase(sceneLoads_, op);
    ReplaceActiveScene(op->buildIndex(), settings_.scenes[op->buildIndex()]);
    op->Complete();
  }
  if (pendingSingleLoad_ >= 0) {
    int index = pendingSingleLoad_;
    pendingSingleLoad_ = -1;
    ReplaceActiveScene(index, settings_.scenes[index]);
  }
}

void Engine::ReplaceActiveScene(int buildIndex, const std::string& scenePath) {
  SceneDocument doc = LoadSceneFile(AssetDb::FullPath(scenePath));
  for (auto& w : doc.warnings) Log::Problem(w);
  while (!active_->roots_.empty()) DestroyNow(active_->roots_.back().get());
  NoteStructureChange();
  active_ = std::make_unique<Scene>(buildIndex, doc.name);
  std::vector<GameObject*> placed;
  for (auto& root : doc.roots) {
    // Live from here: a branch loaded inactive wakes when it is activated.
    root->Walk([](GameObject& g) { g.inert_ = false; });
    SetScene(*root, active_.get());
    placed.push_back(active_->AddRoot(std::move(root)));
  }
  // Creation calls after the whole scene exists, so Awake can find its peers.
  std::vector<ObjectId> ids;
  for (auto* p : placed) ids.push_back(p->Id());
  for (auto id : ids)
    if (auto* o = dynamic_cast<GameObject*>(objectdb::Find(id))) Activate(*o);
  // What only the last scene used would otherwise stay for the run.
  AssetDb::ReleaseUnused();
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> out;
  for (auto* s : {persistent_.get(), active_.get()})
    for (auto& r : s->roots_) out.push_back(r.get());
  return out;
}

// "a/b/c" goes from a root named "a"; a bare name is searched depth first.
// Find wants the object (and, for a path, its root) active and not being
// destroyed; FindAny takes what it finds.
GameObject* Engine::FindObject(const std::string& nameOrPath, bool activeOnly) const {
  auto usable = [activeOnly](const GameObject& g) {
    return !activeOnly || (g.activeInHierarchy() && !g.destroying_);
  };
  auto roots = Roots();
  if (auto slash = nameOrPath.find('/'); slash != std::string::npos) {
    std::string first = nameOrPath.substr(0, slash);
    for (auto* r : roots)
      if (r->name == first && (!activeOnly || r->activeInHierarchy()))
        if (auto* t = r->transform().Find(nameOrPath.substr(slash + 1)); t && usable(t->gameObject()))
          return &t->gameObject();
    return nullptr;
  }
  GameObject* found = nullptr;
  for (auto* r : roots) {
    r->Walk([&](GameObject& g) {
      if (!found && g.name == nameOrPath && usable(g)) found = &g;
    });
    if (found) break;
  }
  return found;
}

GameObject* Engine::Find(const std::string& nameOrPath) const { return FindObject(nameOrPath, true); }
GameObject* Engine::FindAny(const std::string& nameOrPath) const { return FindObject(nameOrPath, false); }

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  raw->parent_ = nullptr;
  raw->Walk([&](GameObject& g) { g.scene_ = this; });
  roots_.push_back(std::move(root));
  return raw;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == root) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  return nullptr;
}

}  // namespace engine
