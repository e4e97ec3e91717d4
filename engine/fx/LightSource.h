#pragma once
// A light: its colour times its intensity brightens whatever is drawn with a
// light-shader material. Enabled lights sit in the UI module's light
// registry, which the render system hands to the renderer once a frame. Registered for scenes as "Light" (the renderer's own Light is the
// plain value this hands over).

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class LightSource : public Component {
 public:
  static constexpr const char* kTypeName = "Light";
  const char* TypeName() const override { return kTypeName; }

  Color color = Color::White();
  float intensity = 1;

  void Fields(FieldVisitor& v) override {
    Field(v, "color", color);
    Field(v, "intensity", intensity);
  }
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Every enabled light on an active object (the registry's view).
  static std::vector<Light> Collect();
};

}  // namespace engine
