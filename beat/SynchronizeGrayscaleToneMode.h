#pragma once
// Drives the grey-scale amount of the GrayscaleEffectApplier on its own
// object: `max` on a beat, easing to `min` between beats. Its set-up before
// the first frame finds the image, its material and the applier.

#include "beat/FloatBeatEffect.h"
#include "beat/GrayscaleEffectApplier.h"
#include "engine/ui/UiImage.h"

namespace quib {

class SynchronizeGrayscaleToneMode : public FloatBeatEffect {
  QUIB_COMPONENT(SynchronizeGrayscaleToneMode)

 public:
  float max = 1;
  float min = 0.1f;
  engine::Ref<engine::UiImage> img;
  engine::AssetPtr<engine::MaterialAsset> mat;
  engine::Ref<GrayscaleEffectApplier> grayscale;

  void Fields(engine::FieldVisitor& v) override;
  // In place of the base's set-up: OnStart is not called.
  void Start() override;

 protected:
  float* Driven() override;
  float BeatValue() const override { return max; }
  float RestValue() const override { return min; }
  const char* RoutineName() const override { return "UIEffectToneLevel"; }
};

}  // namespace quib
