#pragma once
// The theme strip of the theme panel and the theme on show. Each theme gets a
// card with a live miniature; its apply button places the theme around the
// user's photo in the preview and marks the card, its unlock button shows the
// locked theme in the unlock preview with the offer. Themes dress a single
// photo; their ids are 51 and above.

#include <string>
#include <vector>

#include "editor/ThemeDetails.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"

namespace quib {

struct ThemePrefabList : engine::Record {
  int32_t id = 0;
  std::string ThemeName;
  engine::AssetPtr<engine::PrefabAsset> _Prefab;
  bool _IsNew = false;
  bool IsUnlockedDefault = false;

  void Fields(engine::FieldVisitor& v) override;
  // The theme object the lists and the selection point at: the prefab's tree.
  engine::GameObject& Prefab() const;
};

// One strip entry: the item's id, its object and its card.
struct ItemButton {
  int32_t id = 0;
  engine::Ref<engine::GameObject> item;
  engine::Ref<engine::GameObject> card;
};

// When a template with lyrics is on show: its lyrics start again and the song plays.
void RestartShownLyrics();

class ThemeManager : public engine::Component {
  QUIB_COMPONENT(ThemeManager)

 public:
  static engine::Ref<ThemeManager> instance;

  engine::AssetPtr<engine::MaterialAsset> matLight;
  engine::Ref<engine::GameObject> themeContainer;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::GameObject> themes;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> previewTheme;
  std::vector<ThemePrefabList> lstOFThemePrefab;
  std::vector<engine::Ref<ThemeDetails>> prefabEffectDetails;
  std::vector<engine::Ref<engine::GameObject>> totalTheme;
  std::vector<ItemButton> lstOfThemeButton;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { instance = this; }
  void Start() override;  // builds the strip
  bool WantsUpdate() const override { return false; }

  void LoadThemeById(int id);
  void LoadPrefabTheme(engine::GameObject& theme, engine::GameObject& container);
  void ChangeBorder(engine::GameObject& go);
  void OnClickToUnlockTransaction(int transcationId, const std::string& transcationName, engine::GameObject& prefab);

  // Free, unlocked by the all-unlocked switch, or unlocked by the user.
  static bool IsUnlocked(int id, bool unlockedDefault);

 private:
  void BuildStrip();
};

}  // namespace quib
