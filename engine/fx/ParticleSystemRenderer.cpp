/*
 * Copies the living particles into a list of sprites and gives it to the painter in one call.
 * Positions and sizes stay in the system's units; the style carries the transform and the pixel
 * limits.
 */
#include "engine/fx/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

const ImagePtr& ParticleSystemRenderer::SoftDot() {
  static const ImagePtr dot = [] {
    constexpr int n = 32;
    auto img = std::make_shared<Image>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1 - d, 0.0f, 1.0f);
        // Squaring softens the edge: halfway out, 0.5 becomes 0.25, a byte of 64. All four
        // channels get the same byte, white already multiplied by its alpha.
        const uint32_t v = static_cast<uint32_t>(std::lround(a * a * 255));
        img->Row(y)[x] = v << 24 | v << 16 | v << 8 | v;
      }
    return ImagePtr(img);
  }();
  return dot;
}

void ParticleSystemRenderer::Draw(DrawContext& ctx) {
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps || ps->particleCount() == 0) return;
  ImagePtr sprite = texture;
  if (!sprite && material) sprite = material->GetTexture("_MainTex");
  if (!sprite) sprite = SoftDot();

  std::vector<Particle> out;
  out.reserve(ps->particles().size());
  for (const SimParticle& p : ps->particles()) {
    Color c = ps->ColorOf(p);
    c.a *= ctx.alpha;
    out.push_back({{p.position.x, p.position.y}, ps->SizeOf(p), p.rotation, c});
  }
  ParticleStyle style;
  style.material = material.get();
  style.blend = additive ? BlendMode::Additive : BlendMode::Normal;
  // World-space particles took the object's transform at birth, so applying it again would move
  // them twice.
  style.transform = ps->main.simulationSpace == SimulationSpace::World ? ctx.worldToTarget
                                                                       : ctx.worldToTarget * transform().WorldMatrix();
  const float height = static_cast<float>(ctx.painter.TargetHeight());
  style.minSizePixels = std::max(0.0f, minParticleSize) * height;
  // The upper limit is never below the lower one; 0.5 on a target 1080 pixels high gives 540.
  style.maxSizePixels = std::max(style.minSizePixels, maxParticleSize * height);
  ctx.painter.DrawParticles(out, sprite, style);
}

}  // namespace engine
