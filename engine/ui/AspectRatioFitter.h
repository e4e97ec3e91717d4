#pragma once
// Sizes its rectangle to an aspect ratio (width / height): the width sets
// the height or the other way round, or the rectangle fits inside its
// parent or covers it, centred. A photo slot holds a fitted child: fit
// inside shows the whole photo, cover fills the slot and, with a mask on the
// slot, crops the photo's overflow evenly on both sides. With `matchPicture`
// the ratio follows the picture of the image or raw image on the same
// object at every layout, so any photo set there keeps its shape.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/LayoutController.h"

namespace engine {

enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
template <>
struct EnumTraits<AspectMode> {
  static EnumNames Names() {
    static const char* const n[] = {"None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent",
                                    "EnvelopeParent"};
    return {n, 5};
  }
};

class AspectRatioFitter : public Component, public LayoutController {
  QUIB_COMPONENT(AspectRatioFitter)

 public:
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;
  bool matchPicture = false;

  void Fields(FieldVisitor& v) override {
    Field(v, "aspectMode", aspectMode);
    Field(v, "aspectRatio", aspectRatio);
    Field(v, "matchPicture", matchPicture);
  }
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Layout); }
  void ApplyLayout() override;

 private:
  // Width / height of the picture on this object; 0 when there is none.
  float PictureAspect() const;
};

}  // namespace engine
