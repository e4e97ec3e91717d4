/*
 * Writes `effect` into a material property each frame, after Start has settled which material the
 * image holds.
 */
#include "beat/GrayscaleEffectApplier.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiImage.h"

namespace quib {

void GrayscaleEffectApplier::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "effect", effect);
  engine::Field(v, "mat", mat);
}

void GrayscaleEffectApplier::Start() {
  auto* image = GetComponent<engine::UiImage>();
  if (!image) return;
  // A material already named GrayscaleEffect is kept; only a missing or different one is replaced.
  if (!image->material || image->material->Name() != "GrayscaleEffect")
    image->material = engine::Resources::Load<engine::MaterialAsset>("Materials/GrayscaleEffect");
  mat = image->material;
}

void GrayscaleEffectApplier::Update() {
  // Looked up afresh each frame, so an image added after Start is still driven.
  auto* image = GetComponent<engine::UiImage>();
  if (!image) return;
  // The material drawn with can differ from the one assigned (none assigned: the default).
  mat = image->materialForRendering();
  if (mat) mat->SetFloat("_EffectAmount", effect);
}

}  // namespace quib
