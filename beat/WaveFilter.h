#pragma once
// The wave filter: every frame it hands its two wave parameters to the
// shaders as globals, and it copies its camera's picture through `mat`.
// Content has it under two names, Add_wave_fill and add_wave_fill, which
// behave alike (they live together here because file names that differ only
// in case collide on some file systems). The fields feed the globals
// crosswise: waveNumber sets "_waveLength" and waveLength "_waveNumber", as
// the content was tuned with.

#include "engine/assets/MaterialAsset.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"

namespace quib {

class WaveFilter : public engine::Component, public engine::CameraFilter {
 public:
  engine::AssetPtr<engine::MaterialAsset> mat;
  float waveNumber = 0;
  float waveLength = 0;

  void Fields(engine::FieldVisitor& v) override;
  void Update() override;
  void OnRenderImage(const engine::Image& source, engine::Painter& destination) override;
};

class Add_wave_fill : public WaveFilter {
  QUIB_COMPONENT(Add_wave_fill)
};

class add_wave_fill : public WaveFilter {
  QUIB_COMPONENT(add_wave_fill)
};

}  // namespace quib
