#include "composition/PlaceCopy.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

namespace quib {

engine::GameObject* PlaceCopy(const engine::GameObject& original, engine::Transform& container) {
  auto tree = engine::CopyTree(original);
  tree->transform().localPosition = {};
  tree->transform().localEulerAngles = {};
  engine::GameObject* copy = engine::Engine::Get().Place(std::move(tree), nullptr);
  auto& t = copy->transform();
  t.SetParent(&container, true);
  // Kept world placement means nothing under a container scaled to zero (a
  // hidden panel): its inverse is undefined. The copy is placed afresh.
  t.localPosition = {};
  t.localEulerAngles = {};
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&t)) {
    rect->anchoredPosition = {0, 0};
    rect->set_offsetMin({0, 0});
    rect->set_offsetMax({0, 0});
  }
  t.localScale = engine::Vec3::One();
  return copy;
}

}  // namespace quib
