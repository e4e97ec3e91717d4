/*
 * Draws a sprite as one quad in world units, placed by the object's matrix and faded by the
 * context's alpha. Nothing is drawn while the sprite has no pixels.
 */
#include "engine/ui/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& v) {
  Field(v, "sprite", sprite);
  Field(v, "color", color);
  Field(v, "material", material);
  Field(v, "flipX", flipX);
  Field(v, "flipY", flipY);
  Field(v, "sortingOrder", sortingOrder);
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  const SpriteAsset* s = sprite.get();
  ImagePtr pixels = s ? s->SharedPixels() : nullptr;
  if (!pixels) return;
  const Sprite& sp = s->sprite();
  // Guards the world size, which is pixels divided by this number.
  if (sp.pixelsPerUnit <= 0) return;
  Quad q;
  q.size = {sp.WorldWidth(), sp.WorldHeight()};
  q.pivot = {sp.pivot.x, sp.pivot.y};
  q.yUp = true;
  q.source = s->SourceRect();
  // The flip is the rightmost factor, so it mirrors the quad about its pivot before the object's
  // matrix applies.
  q.transform = ctx.worldToTarget * transform().WorldMatrix() * Affine2D::Scale(flipX ? -1 : 1, flipY ? -1 : 1);
  DrawOptions o;
  o.tint = color;
  o.alpha = ctx.alpha;
  o.material = material.get();
  ctx.painter.DrawImage(pixels, q, o);
}

}  // namespace engine
