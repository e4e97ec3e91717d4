/*
 * Draws the flare as a single soft additive particle at the object's origin, placed by its world
 * matrix.
 */
#include "engine/fx/LensFlare.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystemRenderer.h"

namespace engine {

void LensFlare::Draw(DrawContext& ctx) {
  if (brightness <= 0 || size <= 0) return;
  Color c = color;
  // Opacity stops growing at brightness 1 while the diameter does not: brightness 2 doubles the
  // size at unchanged alpha.
  c.a *= std::min(1.0f, brightness) * ctx.alpha;
  const Particle glow{{0, 0}, size * brightness, 0, c};
  ParticleStyle style;
  style.blend = BlendMode::Additive;
  style.transform = ctx.worldToTarget * transform().WorldMatrix();
  style.maxSizePixels = 4096;
  ctx.painter.DrawParticles({&glow, 1}, ParticleSystemRenderer::SoftDot(), style);
}

}  // namespace engine
