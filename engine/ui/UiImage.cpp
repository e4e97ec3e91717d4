/*
 * Draws a UI picture in one of several ways: a plain coloured rectangle without pixels, a set of
 * pieces for sliced and tiled images, or a single quad otherwise. RectQuad supplies the quad and
 * the rectangle first, and the later branches change or replace that quad.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <vector>

#include "engine/ui/ImageGeometry.h"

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
  Field(v, "fillCenter", fillCenter);
  Field(v, "pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

float UiImage::UnitsPerPixel(const Sprite& s) const {
  const float k = s.pixelsPerUnit * pixelsPerUnitMultiplier;
  // At 200 pixels per unit and a multiplier of 1, a pixel takes 100 / 200 = 0.5 canvas units. A
  // product of zero or less gives 1 instead of a division by zero.
  return k > 0 ? 100 / k : 1;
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
  // The fill set above is still passed on, so a Filled image without a sprite is also drawn in
  // part.
  if (!pixels) {
    ctx.painter.FillRect(q, color, o);
    return;
  }
  o.tint = color;
  q.source = s->SourceRect();
  const Sprite& sp = s->sprite();
  // A sliced image whose sprite has no border falls through to the single quad below.
  const bool sliced = type == ImageType::Sliced && !sp.border.Empty();
  if (sliced || type == ImageType::Tiled) {
    const Rect source{sp.rect.x, sp.rect.y, sp.rect.width, sp.rect.height};
    const std::vector<ImagePiece> pieces =
        sliced ? SlicedPieces(r, source, sp.border, UnitsPerPixel(sp), fillCenter)
               : TiledPieces(r, source, sp.border, UnitsPerPixel(sp));
    // Pieces are given in the rectangle's local coordinates, so each is moved by its own corner,
    // with its pivot there too.
    const Affine base = q.transform;
    for (const ImagePiece& p : pieces) {
      Quad piece;
      piece.size = {p.local.width, p.local.height};
      piece.pivot = {0, 0};
      piece.yUp = true;
      piece.transform = base * Affine::Translate(p.local.x, p.local.y);
      piece.source = p.source;
      ctx.painter.DrawImage(pixels, piece, o);
    }
    return;
  }
  if (preserveAspect) {
    const auto& sr = s->sprite().rect;
    if (sr.width > 0 && sr.height > 0) {
      // Fitted inside the rectangle, centred on it whatever the pivot.
      const float k = std::min(q.size.x / sr.width, q.size.y / sr.height);
      // A 50 x 50 sprite in a 200 x 100 rectangle gets k = min(4, 2) = 2 and is drawn 100 x 100.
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
