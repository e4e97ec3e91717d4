#pragma once
// How a gradient effect turns: continuously at a beat-driven speed, or by
// swinging the angle itself.

#include "engine/core/Fields.h"

namespace quib {

enum class RotationType { BySpeed = 0, Inherent = 1 };

}  // namespace quib

template <>
struct engine::EnumTraits<quib::RotationType> {
  static EnumNames Names() {
    static const char* const names[] = {"BySpeed", "Inherent"};
    return {names, 2};
  }
};
