#pragma once
// Which axes a scale or particle-size effect drives.

#include "engine/core/Fields.h"

namespace quib {

enum class Axis { XYZ = 0, x = 1, y = 2, z = 3 };

}  // namespace quib

template <>
struct engine::EnumTraits<quib::Axis> {
  static EnumNames Names() {
    static const char* const names[] = {"XYZ", "x", "y", "z"};
    return {names, 4};
  }
};
