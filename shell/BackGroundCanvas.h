#pragma once
// The splash background: picks the splash picture by screen width and the
// canvas scaler's match by screen height when it is created.

#include "engine/assets/TextureAsset.h"
#include "engine/core/Component.h"
#include "engine/ui/UiImage.h"

namespace quib {

class BackGroundCanvas : public engine::Component {
  QUIB_COMPONENT(BackGroundCanvas)

 public:
  engine::Ref<engine::UiImage> img;
  engine::AssetPtr<engine::SpriteAsset> spSmallSplash;
  engine::AssetPtr<engine::SpriteAsset> spMediumSplash;
  engine::AssetPtr<engine::SpriteAsset> spLargeSplash;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace quib
