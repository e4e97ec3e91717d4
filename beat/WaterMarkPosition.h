#pragma once
// The corner a template puts the watermark in.

#include "engine/core/Fields.h"

namespace quib {

enum class WaterMarkPosition { TopRandom = 0, TopLeft = 1, TopRight = 2 };

}  // namespace quib

template <>
struct engine::EnumTraits<quib::WaterMarkPosition> {
  static EnumNames Names() {
    static const char* const names[] = {"TopRandom", "TopLeft", "TopRight"};
    return {names, 3};
  }
};
