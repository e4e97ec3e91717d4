#pragma once
// Feeds a grey-scale amount to the material the image on its own object is
// drawn with, giving the image the built-in grey-scale material first when
// it has another one. The grey-scale beat effect drives `effect`.

#include "engine/assets/MaterialAsset.h"
#include "engine/core/GameObject.h"

namespace quib {

class GrayscaleEffectApplier : public engine::Component {
  QUIB_COMPONENT(GrayscaleEffectApplier)

 public:
  float effect = 1;
  engine::AssetPtr<engine::MaterialAsset> mat;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace quib
