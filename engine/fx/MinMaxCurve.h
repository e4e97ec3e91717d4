#pragma once
// A particle property given as a constant, a random value between two
// constants, or a curve over the particle's life (times 0..1) scaled by a
// multiplier. Effects that drive particle settings read and write `constant`.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fields.h"

namespace engine {

enum class CurveMode { Constant, Curve, TwoConstants };
template <>
struct EnumTraits<CurveMode> {
  static EnumNames Names() {
    static const char* const names[] = {"Constant", "Curve", "TwoConstants"};
    return {names, 3};
  }
};

struct MinMaxCurve {
  CurveMode mode = CurveMode::Constant;
  float constant = 0;
  float constantMin = 0;
  float constantMax = 0;
  AnimationCurve curve;
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float value) : constant(value) {}

  void Fields(FieldVisitor& v) {
    Field(v, "mode", mode);
    Field(v, "constant", constant);
    Field(v, "constantMin", constantMin);
    Field(v, "constantMax", constantMax);
    Field(v, "curve", curve);
    Field(v, "curveMultiplier", curveMultiplier);
  }

  // `t`: normalised life or system time 0..1; `random`: 0..1, the particle's own.
  float Evaluate(float t, float random = 0) const {
    switch (mode) {
      case CurveMode::Constant:
        return constant;
      case CurveMode::Curve:
        return curve.keys.empty() ? curveMultiplier : curve.Evaluate(t) * curveMultiplier;
      case CurveMode::TwoConstants:
        return constantMin + (constantMax - constantMin) * random;
    }
    return constant;
  }
};

}  // namespace engine
