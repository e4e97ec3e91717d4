#pragma once
// A light: its colour times its intensity brightens whatever is drawn with a
// light-shader material; the render system hands every enabled one to the
// renderer once a frame. Registered for scenes as "Light" (the renderer's
// own Light is the plain value this hands over).

#include <vector>

#include "engine/render/Renderer2D.h"
#include "engine/view/LightEmitter.h"

namespace engine {

class LightSource : public LightEmitter {
 public:
  static constexpr const char* kTypeName = "Light";
  const char* TypeName() const override { return kTypeName; }

  Color color = Color::White();
  float intensity = 1;
  // The layers it falls on, one bit each; everything by default.
  int32_t cullingMask = -1;

  void Fields(FieldVisitor& v) override {
    Field(v, "color", color);
    Field(v, "intensity", intensity);
    Field(v, "cullingMask", cullingMask);
  }
  Light CurrentLight() const override;

  // Every enabled light on an active object of the running engine.
  static std::vector<Light> Collect();
};

}  // namespace engine
