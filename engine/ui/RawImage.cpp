/*
 * Paints a texture over the rectangle, or a plain colour while it has no pixels.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Fields(FieldVisitor& v) {
  Field(v, "texture", texture);
  Graphic::Fields(v);
  Field(v, "uvRect", uvRect);
}

void RawImage::Draw(DrawContext& ctx) {
  Quad q;
  Rect r;
  if (!RectQuad(ctx, q, r)) return;
  // White here because the fill below already passes `color`; the image path sets the tint itself.
  DrawOptions o = Options(ctx, Color::White());
  const TextureAsset* t = texture.get();
  const Image* pixels = t ? t->Pixels() : nullptr;
  if (!pixels || pixels->Empty()) {
    ctx.painter.FillRect(q, color, o);
    return;
  }
  // A camera's own target seen inside its view would read what it is writing.
  if (ctx.painter.Targets(*pixels)) return;
  o.tint = color;
  o.coverage = t->Coverage();
  const float w = static_cast<float>(pixels->width), h = static_cast<float>(pixels->height);
  // Flips y, as uvRect starts at the bottom: {0, 0, 1, 0.25} of a 100 high texture starts at row
  // 75.
  if (!(uvRect == Rect{0, 0, 1, 1}))
    q.source = {uvRect.x * w, (1 - uvRect.y - uvRect.height) * h, uvRect.width * w, uvRect.height * h};
  if (ImagePtr shared = t->SharedPixels()) ctx.painter.DrawImage(shared, q, o);
  else ctx.painter.DrawImage(*pixels, q, o);
}

}  // namespace engine
