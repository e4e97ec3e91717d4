#pragma once
// Declares a component whose scene-file type name differs from its C++ name
// (the UI image is "Image" in scene files; engine::Image is a pixel buffer).

#include "engine/core/Component.h"

#define QUIB_COMPONENT_NAMED(Name)                             \
 public:                                                       \
  static constexpr const char* kTypeName = Name;               \
  const char* TypeName() const override { return kTypeName; } \
                                                               \
 private:
