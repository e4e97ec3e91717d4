/*
 * Gathers what a UI element needs before it paints: RectQuad supplies the placement and Options
 * the look. DrawOptions keeps pointers into this object, so its result has to be used while the
 * graphic lives and before Options runs on it again.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIEffect.h"
#include "engine/ui/UIGradient.h"

namespace engine {

void Graphic::Fields(FieldVisitor& v) {
  Field(v, "color", color);
  Field(v, "material", material);
  Field(v, "raycastTarget", raycastTarget);
}

const MaterialAssetPtr& Graphic::DefaultMaterial() {
  // Built on the first call and then shared by every graphic without a material of its own.
  static const MaterialAssetPtr m = std::make_shared<MaterialAsset>("Default UI Material", "UI/Default");
  return m;
}

MaterialAssetPtr Graphic::materialForRendering() const {
  return material ? material.shared() : DefaultMaterial();
}

RectTransform* Graphic::rectTransform() const { return gameObject().rectTransform(); }

bool Graphic::RectQuad(const DrawContext& ctx, Quad& quad, Rect& rect) const {
  auto* rt = rectTransform();
  if (!rt) return false;
  rect = rt->rect();
  // A false return means there is nothing to draw, and the quad is then left unfilled.
  if (rect.width <= 0 || rect.height <= 0) return false;
  quad.size = {rect.width, rect.height};
  quad.pivot = rt->pivot;
  quad.yUp = true;
  quad.transform = ctx.worldToTarget * rt->WorldMatrix();
  return true;
}

DrawOptions Graphic::Options(const DrawContext& ctx, Color tint) {
  DrawOptions o;
  o.tint = tint;
  o.alpha = ctx.alpha;
  // The default material draws as the plain tint; only a real one costs a shader.
  if (material) o.material = material.get();
  if (auto* g = GetComponent<UIGradient>(); g && g->enabled()) {
    // Held in a member because the options store only its address; a local would dangle after the
    // return.
    gradient_ = g->Effect();
    o.gradient = &gradient_;
  }
  if (auto* t = GetComponent<UIEffect>(); t && t->Active()) {
    tone_ = t->Effect();
    o.tone = &tone_;
  }
  return o;
}

}  // namespace engine
