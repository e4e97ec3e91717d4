#pragma once
// The lights of the running scenes, for the light shader. A light component
// adds itself when enabled and removes itself when disabled; the render
// system reads the lights of live, active and enabled owners each frame.
// Owners are held by id, so a destroyed light simply drops out.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class LightRegistry {
 public:
  using Reader = std::function<Light()>;

  static void Add(const Component* owner, Reader read);
  static void Remove(const Component* owner);
  static std::vector<Light> Collect();
  static void Clear();
};

}  // namespace engine
