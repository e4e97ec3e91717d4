/*
 * Keeps an index into `sprites`, steps it round at each button press and puts that picture on the
 * editor and in the export selection. Update compares the current editor with shownOn_, so a new
 * editor gets the layer once and not on every frame.
 */
#include "editor/LayerManagement.h"

#include "editor/SettingController.h"
#include "engine/core/SurvivingInstance.h"
#include "shell/ExportController.h"

namespace quib {

engine::Ref<LayerManagement> LayerManagement::instance;

void LayerManagement::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "sprites", sprites);
  engine::Field(v, "currentLayerIndex", currentLayerIndex);
  engine::Field(v, "layerSelectUnSelectImg", layerSelectUnSelectImg);
}

void LayerManagement::Awake() { engine::ClaimSurvivingInstance(this, instance); }

void LayerManagement::Update() {
  auto* editor = SettingController::instance.Get();
  if (editor && editor != shownOn_.Get()) ShowCurrentLayer();
}

void LayerManagement::OnLayerButtonClicked() {
  currentLayerIndex += 1;
  if (currentLayerIndex >= static_cast<int32_t>(sprites.size())) currentLayerIndex = 0;
  ShowCurrentLayer();
}

void LayerManagement::ShowCurrentLayer() {
  auto& editor = *SettingController::instance;
  // With three layers, index 2 picks button picture 1, and 0 and 1 pick picture 0.
  const bool last = currentLayerIndex == static_cast<int32_t>(sprites.size()) - 1;
  editor.changeLayer->sprite = layerSelectUnSelectImg.at(last ? 1 : 0);
  editor.layerIndex->sprite = sprites.at(currentLayerIndex);
  ExportController::instance->selectedLayer = sprites.at(currentLayerIndex);
  // Recorded last: if a lookup above throws, Update tries again.
  shownOn_ = &editor;
}

void LayerManagement::SetOnExport(engine::UiImage& layerImage) { layerImage.sprite = sprites.at(currentLayerIndex); }

}  // namespace quib
