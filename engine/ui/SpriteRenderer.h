#pragma once
// A sprite in the world: sprite pixels / pixelsPerUnit world units large,
// its pivot at the object's position, tinted by `color`.

#include "engine/assets/MaterialAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/ui/Drawable.h"

namespace engine {

class SpriteRenderer : public Drawable {
  QUIB_COMPONENT(SpriteRenderer)

 public:
  AssetPtr<SpriteAsset> sprite;
  Color color = Color::White();
  AssetPtr<MaterialAsset> material;
  bool flipX = false;
  bool flipY = false;
  int32_t sortingOrder = 0;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;
  int32_t SortingOrder() const override { return sortingOrder; }
};

}  // namespace engine
