#pragma once
// A component whose light brightens what is drawn with the light shader. The
// render system reads every enabled one on an active object from the frame
// index each frame, so a change to a light shows in the same frame.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class Engine;

class LightEmitter : public Component {
 public:
  virtual Light CurrentLight() const = 0;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Light); }
};

// The lights of the engine's running scenes, in hierarchy order.
std::vector<Light> CollectLights(Engine& engine);

}  // namespace engine
