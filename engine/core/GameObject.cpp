/*
 * Builds a scene object around a transform kept in component slot 0, attaches further components,
 * and turns changes of the active flag into engine calls. An object counts as active only while it
 * and its ancestors all have their flag set, so SetActive compares that answer before and after
 * the change. Without a scene or an engine, attaching and switching only store state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(std::string n, bool rectTransform) : name(std::move(n)) {
  std::unique_ptr<Component> t;
  if (rectTransform) t = std::make_unique<RectTransform>();
  else t = std::make_unique<Transform>();
  t->owner_ = this;
  transform_ = static_cast<Transform*>(t.get());
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then components, so nothing outlives what it points into.
  children_.clear();
  while (components_.size() > 1) components_.pop_back();
  // Slot 0, the transform, goes last, so components added after it can still reach it while they
  // are destroyed.
  components_.clear();
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  if (auto* t = dynamic_cast<Transform*>(raw)) {
    // A tree file may name the object's transform; it replaces the default one.
    components_[0] = std::move(c);
    transform_ = t;
    return raw;
  }
  components_.push_back(std::move(c));
  if (auto* e = Engine::TryGet(); e && scene_) e->NoteStructureChange();
  if (scene_ && !inert_) {
    if (auto* e = Engine::TryGet()) e->Activate(*this);
  }
  return raw;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  // Must be read before the flag changes. Under an inactive parent both answers are false, so
  // neither Activate nor Deactivate runs.
  bool wasActive = activeInHierarchy();
  active_ = on;
  if (!scene_ || inert_) return;
  auto* e = Engine::TryGet();
  if (!e) return;
  e->NoteActivationChange();
  bool nowActive = activeInHierarchy();
  if (nowActive && !wasActive) {
    e->Activate(*this);
  } else if (!nowActive && wasActive) {
    e->Deactivate(*this);
  }
}

}  // namespace engine
