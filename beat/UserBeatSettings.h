#pragma once
// Placeholders enter their effects into a template's registry in their own
// first frame, after whoever placed the template applied the user's beat
// settings. So each placed template announces itself here once that first
// frame is over, and the one registered applier (the editor's controller, or
// the export scene's, with the stored values) applies them again.

#include "engine/core/Component.h"

namespace quib {

class TemplateDataD;

class UserBeatSettings {
 public:
  virtual ~UserBeatSettings() = default;
  virtual void ApplyToPlacedTemplate(TemplateDataD& templateData) = 0;

  // The registered applier; absent (never registered or destroyed) reads as null.
  static UserBeatSettings* Current();
  static void Register(engine::Component* applier);

 private:
  static engine::Ref<engine::Component> registered_;
};

}  // namespace quib
