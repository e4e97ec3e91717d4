#pragma once
// The user's beat settings on what the export scene places, with the values
// stored at the editor's last slider change. Unlike the editor, every
// particle effect of a template takes the values, marked or not, and noise
// effects take the beat value only.

#include "beat/TemplateDataD.h"
#include "beat/UserBeatSettings.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace quib {

// For a placed theme, transition or lyric template (whichever `placed` is).
// The simulation value keeps its sign when stored; particles run at its
// magnitude, as in the editor.
void ApplyStoredBeatSettings(engine::GameObject& placed, float beatValue, float simulationValue);

// In the export scene: applies the stored values again to each template after
// its first frame, when its placeholders' effects have joined its registry.
class ExportBeatSettings : public engine::Component, public UserBeatSettings {
  QUIB_COMPONENT(ExportBeatSettings)

 public:
  void Awake() override { UserBeatSettings::Register(this); }
  bool WantsUpdate() const override { return false; }
  void ApplyToPlacedTemplate(TemplateDataD& templateData) override;
};

}  // namespace quib
