#include "engine/ui/UiImage.h"

#include <algorithm>

namespace engine {

void UiImage::Fields(FieldVisitor& v) {
  Field(v, "sprite", sprite);
  Graphic::Fields(v);
  // "type" names the component itself in scene files.
  Field(v, "imageType", type);
  Field(v, "preserveAspect", preserveAspect);
  Field(v, "fillMethod", fillMethod);
  Field(v, "fillAmount", fillAmount);
  Field(v, "fillOrigin", fillOrigin);
  Field(v, "fillClockwise", fillClockwise);
}

void UiImage::Draw(DrawContext& ctx) {
  Quad q;
  Rect r;
  if (!RectQuad(ctx, q, r)) return;
  DrawOptions o = Options(ctx, Color::White());
  if (type == ImageType::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    o.fill = Fill{fillMethod, amount, fillOrigin, fillClockwise};
  }
  const SpriteAsset* s = sprite.get();
  ImagePtr pixels = s ? s->SharedPixels() : nullptr;
  if (!pixels) {
    ctx.painter.FillRect(q, color, o);
    return;
  }
  o.tint = color;
  q.source = s->SourceRect();
  if (preserveAspect) {
    const auto& sr = s->sprite().rect;
    if (sr.width > 0 && sr.height > 0) {
      // Fitted inside the rectangle, centred on it whatever the pivot.
      const float k = std::min(q.size.x / sr.width, q.size.y / sr.height);
      const Vec2 fitted{sr.width * k, sr.height * k};
      const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
      q.transform = q.transform * Affine2D::Translate(centre.x, centre.y);
      q.size = fitted;
      q.pivot = {0.5f, 0.5f};
    }
  }
  ctx.painter.DrawImage(pixels, q, o);
}

}  // namespace engine
