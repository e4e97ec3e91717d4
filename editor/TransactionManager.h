#pragma once
// The transition strip of the transition panel and the slideshow on show.
// Each transition gets a card with a live miniature; its apply button places
// the transition in the preview with the user's photos, times it to the song
// and marks the card; its unlock button shows the locked transition in the
// unlock preview with the offer. Every restart of the song restarts the
// slideshow on show, the unlock preview's and all miniatures together.
// Transitions take several photos; their ids are 1 to 50.

#include <string>
#include <vector>

#include "composition/ImageSetupManager.h"
#include "editor/ThemeManager.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"

namespace quib {

struct Transactions : engine::Record {
  int32_t id = 0;
  std::string TransactionName;
  engine::AssetPtr<engine::PrefabAsset> Prefab;
  bool IsNew = false;
  bool IsUnlockedDefault = false;

  void Fields(engine::FieldVisitor& v) override;
  // The transition object the lists and the selection point at: the prefab's tree.
  engine::GameObject& Object() const;
};

class TransactionManager : public engine::Component {
  QUIB_COMPONENT(TransactionManager)

 public:
  static engine::Ref<TransactionManager> instance;

  engine::Ref<engine::GameObject> themeContainer;
  engine::Ref<engine::GameObject> themeParent;
  engine::Ref<engine::GameObject> theme;
  engine::Ref<engine::GameObject> previewTheme;
  std::vector<Transactions> lstOfTranscation;
  std::vector<engine::Ref<engine::GameObject>> prefabEffectDetails;
  std::vector<engine::Ref<engine::GameObject>> themeContainers;
  std::vector<ItemButton> lstOfThemeButton;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;  // builds the strip
  bool WantsUpdate() const override { return false; }

  void LoadTransactionById(int id);
  void OnClickToTransaction(engine::GameObject& transaction, engine::GameObject& selectedTrasncationGo);
  // [totalImages, L, L / totalImages] with L the clip's length in seconds.
  std::vector<float> ManageTransaction(int totalImages, const engine::AssetPtr<engine::AudioClipAsset>& audio) const;
  void RestartTransactionInPreview();
  void RestartTransactionInPrafab();
  void ChangeBorderSprite(engine::GameObject& go);
  void OnClickToUnlockTransaction(int transcationId, const std::string& transcationName, engine::GameObject& prefab);

  static bool IsUnlocked(int id, bool unlockedDefault);

 private:
  void BuildStrip();
  // The photo count and the song in use, as every slideshow here is timed.
  std::vector<float> SongTiming() const;
  void RestartSlideshow(ImageSetupManager& slideshow);
  void SubscribeToSongRestarts();
};

}  // namespace quib
