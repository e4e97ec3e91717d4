#pragma once
// The rule every surviving controller follows when it is created: the first
// copy registers as the instance and survives scene changes; a later copy
// (its scene loaded again) destroys its object at once, so the first copy and
// its values stay in force.

#include "engine/core/Engine.h"

namespace engine {

template <class T>
bool ClaimSurvivingInstance(T* self, Ref<T>& instance) {
  auto& run = Engine::Get();
  if (instance) {
    run.DestroyImmediate(&self->gameObject());
    return false;
  }
  instance = Ref<T>(self);
  run.DontDestroyOnLoad(&self->gameObject());
  return true;
}

}  // namespace engine
