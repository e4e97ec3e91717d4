#pragma once
// The overlay layer over the preview: one button cycles through `sprites`,
// the editor shows the chosen one and the export scene lays the same one over
// the video. Survives scene changes, so the choice holds from editor to
// export and back.

#include <cstdint>
#include <vector>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Component.h"
#include "engine/ui/UiImage.h"

namespace quib {

class SettingController;

class LayerManagement : public engine::Component {
  QUIB_COMPONENT(LayerManagement)

 public:
  static engine::Ref<LayerManagement> instance;

  std::vector<engine::AssetPtr<engine::SpriteAsset>> sprites;
  int32_t currentLayerIndex = 0;
  // The layer button's picture: [1] while the last layer is chosen, [0] otherwise.
  std::vector<engine::AssetPtr<engine::SpriteAsset>> layerSelectUnSelectImg;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  void OnLayerButtonClicked();
  // The export scene's layer image shows the chosen layer.
  void SetOnExport(engine::UiImage& layerImage);

  // The chosen layer on the editor's layer image and button, and in the
  // user's choices.
  void ShowCurrentLayer();

 private:
  // The editor controller the layer was last shown on: each new editor
  // (back from the export) gets the current layer, not its scene's default.
  engine::Ref<SettingController> shownOn_;
};

}  // namespace quib
