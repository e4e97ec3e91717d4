#pragma once
// Chooses how many screen pixels one canvas unit takes: constant, or scaled
// with the screen against a reference resolution (720 x 1280), matching the
// width, the height or a blend of the two (0 width .. 1 height).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumTraits<ScaleMode> {
  static EnumNames Names() {
    static const char* const n[] = {"ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"};
    return {n, 3};
  }
};
template <>
struct EnumTraits<ScreenMatchMode> {
  static EnumNames Names() {
    static const char* const n[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
    return {n, 3};
  }
};

class CanvasScaler : public Component {
  QUIB_COMPONENT(CanvasScaler)

 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{720, 1280};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // for ConstantPixelSize

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }

  // Screen pixels per canvas unit for a screen of that size.
  float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
