#pragma once
// The rule every surviving controller follows when it is created: the first
// copy registers as the instance and survives scene changes; a later copy
// (its scene loaded again) destroys its object at once, so the first copy and
// its values stay in force.

#include "engine/core/Engine.h"

namespace quib {

template <class T>
bool ClaimSurvivingInstance(T* self, engine::Ref<T>& instance) {
  auto& engine = engine::Engine::Get();
  if (instance) {
    engine.DestroyImmediate(&self->gameObject());
    return false;
  }
  instance = engine::Ref<T>(self);
  engine.DontDestroyOnLoad(&self->gameObject());
  return true;
}

}  // namespace quib
