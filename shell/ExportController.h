#pragma once
// The one record of what the user has chosen, carried from the editor scene
// into the export scene and back. Survives every scene change; a copy in a
// scene loaded again removes itself, so the first record and its values stay.
//
#include <memory>
#include <string>

#include "engine/assets/MaterialAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "shell/records/LyricalData.h"

namespace quib {

class ExportController : public engine::Component {
  QUIB_COMPONENT(ExportController)

 public:
  static engine::Ref<ExportController> instance;

  float beatValue = 0;
  float simulationValue = 0;
  engine::Ref<engine::GameObject> selectedTheme;
  engine::Ref<engine::GameObject> selectedFrame;
  // The archive of the bundle template on show, kept open so the export can
  // place the same template. Run-time state only: never stored in a file.
  std::shared_ptr<engine::Bundle> tempalateBundle;
  engine::Ref<engine::GameObject> selectedLyricsTemplate;
  std::string prefabName;
  engine::AssetPtr<engine::SpriteAsset> selectedImageSprite;
  std::vector<engine::AssetPtr<engine::SpriteAsset>> id;
  engine::AssetPtr<engine::AudioClipAsset> selectionAudioClip;
  std::string audioPath;
  engine::AssetPtr<engine::MaterialAsset> lightMaterial;
  int32_t lyricTemplateToUnlock = 0;
  // The built-in template's descriptor (a TemplatePrefab, which sits above
  // this folder).
  engine::AssetPtr<engine::RecordAsset> lyricTemplatePrefab;
  engine::AssetPtr<engine::SpriteAsset> selectedLayer;
  bool shouldLoadPartileFromBundle = false;
  std::string thumbPath;
  std::string themeName;
  engine::Ref<engine::GameObject> transactionData;
  bool selectedMultipleImage = false;
  int32_t themeToUnlock = 0;
  bool isInterupt = false;
  bool shouldRemoveWatermark = false;
  LyricalData _CurrentLyricalData;
  engine::NullableString downloadAssetBundlePath;
  engine::NullableString downloadThumbnailPath;
  int32_t selectedImageCount = 0;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  bool FileChk(const std::string& url, bool shouldLog);
};

}  // namespace quib
