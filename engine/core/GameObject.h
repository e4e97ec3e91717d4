#pragma once
// A scene object: name, active flag, layer, a transform, components and
// children in sibling order. Owned by its parent, or by its scene as a root.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject", bool rectTransform = false);
  ~GameObject() override;

  std::string DebugName() const override { return name; }

  std::string name;
  int layer = 0;
  std::string tag;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Activation runs OnEnable (and Awake the first time) parent first;
  // deactivation runs OnDisable and ends the routines below.
  void SetActive(bool on);

  Transform& transform() const { return *transform_; }
  RectTransform* rectTransform() const;
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Scene* scene() const { return scene_; }
  // A tree loaded as an asset: no component call runs until a copy is placed.
  bool inert() const { return inert_; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = true) const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (includeInactive || o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  // Depth-first walk (pre-order) over this object and its descendants.
  template <class F>
  void Walk(F&& f) {
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(f);
  }

  bool markedPersistent() const { return persistent_; }

 private:
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class SceneBuilder;
  friend class Component;

  bool active_ = true;
  bool inert_ = false;
  bool persistent_ = false;
  bool destroying_ = false;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
