#pragma once
// Draws the particle system on the same object through the painter's
// particle path: each particle a square sprite centred on its position,
// coloured by the particle and, for particle shaders, by the material's
// "_TintColor". The material's shader picks additive or alpha blending;
// without a particle material `additive` decides. The sprite is `texture`,
// else the material's "_MainTex", else a soft round dot.

#include "engine/render/Material.h"
#include "engine/ui/Drawable.h"

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer : public Drawable {
  QUIB_COMPONENT(ParticleSystemRenderer)

 public:
  // Fractions of the target's height: particles are never drawn smaller or
  // larger on screen, however far they scale.
  float minParticleSize = 0;
  float maxParticleSize = 0.5f;
  bool additive = true;
  int32_t sortingOrder = 0;  // among the camera's sprites and canvases
  MaterialPtr material;  // set by code or the scene loader; may be null
  ImagePtr texture;

  void Fields(FieldVisitor& v) override {
    Field(v, "minParticleSize", minParticleSize);
    Field(v, "maxParticleSize", maxParticleSize);
    Field(v, "additive", additive);
    Field(v, "sortingOrder", sortingOrder);
  }
  void Draw(DrawContext& ctx) override;
  int32_t SortingOrder() const override { return sortingOrder; }

  // The default sprite: a 32-pixel dot fading out to its edge.
  static const ImagePtr& SoftDot();
};

}  // namespace engine
