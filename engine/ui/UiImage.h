#pragma once
// The UI image ("Image" in scene files): a sprite, or a plain rectangle of
// its colour when it has none, stretched over its rectangle. Filled images
// draw only `fillAmount` of themselves, horizontally, vertically or as a
// sweep of 90, 180 or 360 degrees from `fillOrigin`. Sliced images keep the
// sprite's border unstretched (a pop-up frame of any size); tiled ones repeat
// the sprite at its own size. A sprite's pixels take 100 / (pixels per unit
// x `pixelsPerUnitMultiplier`) canvas units there. The image kind is the
// field "imageType", since "type" names the component in scene files.

#include "engine/assets/TextureAsset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiEnums.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
template <>
struct EnumTraits<ImageType> {
  static EnumNames Names() {
    static const char* const n[] = {"Simple", "Sliced", "Tiled", "Filled"};
    return {n, 4};
  }
};

class UiImage : public Graphic {
  QUIB_COMPONENT_NAMED("Image")

 public:
  AssetPtr<SpriteAsset> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int32_t fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;
  float pixelsPerUnitMultiplier = 1;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;

 private:
  // Canvas units per sprite pixel for sliced and tiled drawing.
  float UnitsPerPixel(const Sprite& s) const;
};

}  // namespace engine
