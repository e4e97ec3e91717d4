#pragma once
// Reads and writes one number of a component through its declared fields, by
// a dotted name: "alpha", "fillAmount", "localPosition.x", "color.a",
// "main.simulationSpeed" (a field of a nested record). Vector parts are
// x/y/z/w, colour parts r/g/b/a, rectangle parts x/y/width/height; a bool
// field reads as 0 or 1 and is set by value >= 0.5. Clips and tweens write
// properties only this way, so anything a component declares can be animated.

#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class FloatField {
 public:
  // The current value, or nothing when the component has no such number.
  static std::optional<float> Get(Component& component, const std::string& name);
  // False when the component has no such number.
  static bool Set(Component& component, const std::string& name, float value);
};

}  // namespace engine
