#pragma once
// Easing functions for tweens: map linear progress 0..1 to eased progress
// (0 at 0 and 1 at 1; the back eases overshoot in between).

#include "engine/core/Fields.h"

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};
template <>
struct EnumTraits<Ease> {
  static EnumNames Names() {
    static const char* const names[] = {"Linear",  "InQuad",  "OutQuad",   "InOutQuad", "InCubic",
                                        "OutCubic", "InOutCubic", "InSine", "OutSine",   "InOutSine",
                                        "InBack",  "OutBack", "InOutBack"};
    return {names, 13};
  }
};

float Evaluate(Ease ease, float t);

}  // namespace engine
