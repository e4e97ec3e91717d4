#pragma once
// A texture or render texture shown over the rectangle, cut to `uvRect`
// (fractions of the texture, origin bottom-left). A render texture drawn
// earlier in the same frame shows that frame's picture.

#include "engine/assets/TextureAsset.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  QUIB_COMPONENT(RawImage)

 public:
  AssetPtr<TextureAsset> texture;
  Rect uvRect{0, 0, 1, 1};

  void Fields(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;
};

}  // namespace engine
