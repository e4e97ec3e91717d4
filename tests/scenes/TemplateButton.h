#pragma once
// The strip's template button as the editor scene authors it: select and
// unlock buttons, label, thumbnail and border, wired into its
// TemplateButtonDetails. Built outside any scene, to be copied into strips.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"

namespace quib::test {

inline std::unique_ptr<engine::GameObject> TemplateButtonTemplate(float scale = 1) {
  const std::string s = std::to_string(scale);
  const std::string json = R"({"name": "TemplateButton", "components": [
        {"type": "RectTransform", "localScale": [)" + s + ", " + s + R"(, 1]},
        {"type": "TemplateButtonDetails", "SelectParticleButton": {"ref": 1}, "UnlockButton": {"ref": 2},
         "ParticleName": {"ref": 3}, "Thumbnail": {"ref": 4}, "Border": {"ref": 5}}],
      "children": [
        {"name": "Select", "components": [{"type": "RectTransform"}, {"type": "Button", "id": 1}]},
        {"name": "Unlock", "components": [{"type": "RectTransform"}, {"type": "Button", "id": 2}]},
        {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "id": 3}]},
        {"name": "Thumb", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 4}]},
        {"name": "Border", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 5}]}]})";
  return engine::BuildObjectTree(engine::Json::parse(json), "test", nullptr);
}

}  // namespace quib::test
