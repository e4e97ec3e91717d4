#pragma once
// The layout every theme, transition and frame card shares, copied from its
// manager's card template:
//   0/0 the miniature slot   0/1 shown while locked   0/2 shown while unlocked
//   1/0/0 the name label     2 the border image       3 the new mark
// and its ThemeButtons on the root.

#include <string>

#include "editor/ThemeButtons.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/GameObject.h"

namespace quib {

namespace card {

engine::GameObject& MiniatureSlot(const engine::GameObject& card);
engine::Text& NameLabel(const engine::GameObject& card);
void ShowLock(const engine::GameObject& card, bool locked);
// After an unlock: the apply button takes the unlock button's place and the
// card loses its locked look.
void ShowUnlocked(const engine::GameObject& card);
// Only ever switched on: the template's mark starts hidden.
void ShowNew(const engine::GameObject& card, bool isNew);
ThemeButtons& Buttons(const engine::GameObject& card);

// Moves the one mark from `marked` (when set) to `go`: border picture and
// name gradient. `marked` is the editor's record of the marked card.
void MoveMark(engine::Ref<engine::GameObject>& marked, engine::GameObject& go);
// The same with the border pictures given (frame cards have their own).
void MoveMark(engine::Ref<engine::GameObject>& marked, engine::GameObject& go,
              const engine::AssetPtr<engine::SpriteAsset>& selected, const engine::AssetPtr<engine::SpriteAsset>& unselected);

// Puts a placed copy on `layer`, every object of it, and lets its lights fall
// on that layer only: a miniature's lights then stay in its own card, and the
// item on show lights nothing of the cards.
void KeepLightsOnLayer(engine::GameObject& copy, int layer);

// The layer of the miniature at strip position `index`; the item on show keeps the UI layer.
int MiniatureLayer(size_t index);

}  // namespace card

class PopUpDetails;
// The pop-up description on a panel object.
PopUpDetails& PopUpOf(const engine::GameObject& panel);

}  // namespace quib
