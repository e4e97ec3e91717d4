#pragma once
// A value between minValue and maxValue shown by a fill rectangle and a
// handle. Setting the value runs the change handlers only when it actually
// changes (after clamping and rounding); loading a scene never runs them.

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutController.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumTraits<SliderDirection> {
  static EnumNames Names() {
    static const char* const n[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return {n, 4};
  }
};

class Slider : public Component, public LayoutController {
  QUIB_COMPONENT(Slider)

 public:
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  FloatEventBinding onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodTable& t) override;
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Layout); }
  void ApplyLayout() override;

  float value() const { return value_; }
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float n);

  // A finger at `pixel` of a target this slider is drawn to with
  // `worldToTarget`: the value follows it along the handle's (else the
  // fill's, else the slider's own) rectangle. Ignored when not interactable.
  void PointAt(Vec2 pixel, const Affine2D& worldToTarget);
  bool IsInteractable() const;

 private:
  float Clamped(float v) const;
  float value_ = 0;
};

}  // namespace engine
