#pragma once
// What every drawn UI element shares: a colour, a material and whether it
// takes taps, placed by its object's rectangle. The material assigned
// (`material`) can be empty; the material drawn with (materialForRendering)
// is then the shared default UI material. Gradient and tone effects on the
// same object are picked up here.

#include <memory>

#include "engine/assets/MaterialAsset.h"
#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/ui/Drawable.h"

namespace engine {

class Graphic : public Drawable {
 public:
  Color color = Color::White();
  AssetPtr<MaterialAsset> material;
  bool raycastTarget = true;

  void Fields(FieldVisitor& v) override;

  MaterialAssetPtr materialForRendering() const;
  static const MaterialAssetPtr& DefaultMaterial();

  RectTransform* rectTransform() const;

 protected:
  // The object's rectangle as a quad in target pixels (y up).
  bool RectQuad(const DrawContext& ctx, Quad& quad, Rect& rect) const;
  // Tint, group alpha, material and the effects of the object's components.
  DrawOptions Options(const DrawContext& ctx, Color tint);

 private:
  GradientEffect gradient_;
  ToneEffect tone_;
};

}  // namespace engine
