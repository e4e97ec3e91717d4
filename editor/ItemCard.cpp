/*
 * Finds the parts of a card by fixed child positions and changes its look: lock, new mark,
 * selection border and light layers. Child walks a path of indexes, and Require fetches a
 * component or throws an error naming the type and the object, so a missing part is reported
 * instead of used as null. MoveMark keeps the caller's reference in step with the card that
 * carries the mark.
 */
#include "editor/ItemCard.h"

#include <algorithm>

#include "editor/PopUpDetails.h"
#include "editor/SettingController.h"
#include "engine/core/Errors.h"
#include "engine/fx/LightSource.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"

namespace quib::card {
namespace {

// One index per level: {1, 0, 0} is the first child of the first child of the card's second child.
engine::GameObject& Child(const engine::GameObject& go, std::initializer_list<int> path) {
  const engine::Transform* t = &go.transform();
  for (int i : path) t = t->GetChild(i);
  return t->gameObject();
}

}  // namespace

template <class T>
T& Require(const engine::GameObject& go) {
  auto* c = go.GetComponent<T>();
  if (!c) throw engine::NullReferenceError("no " + std::string(T::kTypeName) + " on '" + go.name + "'");
  return *c;
}

namespace {

void SetBorder(const engine::GameObject& card, const engine::AssetPtr<engine::SpriteAsset>& sprite, bool marked) {
  Require<engine::UiImage>(Child(card, {2})).sprite = sprite;
  Buttons(card).SetMarked(marked);
}

}  // namespace

engine::GameObject& MiniatureSlot(const engine::GameObject& card) { return Child(card, {0, 0}); }

engine::Text& NameLabel(const engine::GameObject& card) { return Require<engine::Text>(Child(card, {1, 0, 0})); }

void ShowLock(const engine::GameObject& card, bool locked) {
  Child(card, {0, 1}).SetActive(locked);
  Child(card, {0, 2}).SetActive(!locked);
}

void ShowUnlocked(const engine::GameObject& card) {
  Buttons(card).ShowUnlocked();
  ShowLock(card, false);
}

void ShowNew(const engine::GameObject& card, bool isNew) {
  if (isNew) Child(card, {3}).SetActive(true);
}

ThemeButtons& Buttons(const engine::GameObject& card) { return Require<ThemeButtons>(card); }

void KeepLightsOnLayer(engine::GameObject& copy, int layer) {
  copy.Walk([layer](engine::GameObject& go) {
    go.layer = layer;
    // One bit per layer: layer 8 gives 256. The shift is unsigned so that layer 31 can use the top
    // bit; the layer must be from 0 to 31.
    for (auto* light : go.GetComponents<engine::LightSource>()) light->cullingMask = int32_t(1u << layer);
  });
}

int MiniatureLayer(size_t index) {
  // Layers 8 to 31 are free of the scenes' own (UI is 5); cards past 24 share the last.
  constexpr int kFirst = 8, kLast = 31;
  // Index 0 gives layer 8, index 23 gives 31, and index 40 is held at 31.
  return static_cast<int>(std::min<size_t>(kFirst + index, kLast));
}

void MoveMark(engine::Ref<engine::GameObject>& marked, engine::GameObject& go) {
  auto& editor = *SettingController::instance;
  MoveMark(marked, go, editor.themeSelected, editor.themeUnSelected);
}

void MoveMark(engine::Ref<engine::GameObject>& marked, engine::GameObject& go,
              const engine::AssetPtr<engine::SpriteAsset>& selected, const engine::AssetPtr<engine::SpriteAsset>& unselected) {
  // Unmarking comes first, so a card that is chosen again ends up marked.
  if (auto* last = marked.Get()) SetBorder(*last, unselected, false);
  marked = &go;
  SetBorder(go, selected, true);
}

}  // namespace quib::card

namespace quib {

PopUpDetails& PopUpOf(const engine::GameObject& panel) { return card::Require<PopUpDetails>(panel); }

}  // namespace quib
