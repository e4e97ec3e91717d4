#pragma once
// A curve of keyframes (time, value), read between keys by one of three
// interpolations. Used by animation clips and by particle curves; before the
// first key and after the last the curve holds the end values.

#include <vector>

#include "engine/core/Fields.h"

namespace engine {

enum class Interpolation { Linear, Step, Smooth };
template <>
struct EnumTraits<Interpolation> {
  static EnumNames Names() {
    static const char* const names[] = {"Linear", "Step", "Smooth"};
    return {names, 3};
  }
};

struct Keyframe {
  float time = 0;
  float value = 0;
  void Fields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "value", value);
  }
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // by ascending time
  Interpolation interpolation = Interpolation::Linear;

  void Fields(FieldVisitor& v) {
    Field(v, "keys", keys);
    Field(v, "interpolation", interpolation);
  }

  // Linear: straight lines between keys. Step: each key holds until the next.
  // Smooth: cubic Hermite with Catmull-Rom slopes, flat at the first and last
  // key, so a two-key curve eases in and out.
  float Evaluate(float time) const;
  float EndTime() const { return keys.empty() ? 0 : keys.back().time; }
};

}  // namespace engine
