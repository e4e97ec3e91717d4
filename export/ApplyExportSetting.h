#pragma once
// Composes the export scene from the selection alone: the frame, the theme
// with the photo or the transition with the slideshow, the lyric template, the
// user's beat settings on all of them; then the song, and with it the
// recording.
//
// Whatever stops the composition before the song plays tells the host that
// saving failed and returns to the editor, so an export never waits forever.

#include <memory>
#include <string>
#include <vector>

#include "composition/ImageSetupManager.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace quib {

class ApplyExportSetting : public engine::Component {
  QUIB_COMPONENT(ApplyExportSetting)

 public:
  static engine::Ref<ApplyExportSetting> instance;

  engine::Ref<engine::GameObject> Theme;
  engine::Ref<engine::GameObject> frame;
  engine::Ref<engine::GameObject> parentGO;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AssetPtr<engine::AudioClipAsset> audioClip;
  engine::Ref<engine::Text> txt;
  engine::Ref<engine::Camera> cam;
  // Shows the picture a bundle template's cameras draw (the scene's own
  // render texture, which the built-in templates' cameras were made with).
  engine::Ref<engine::RawImage> rawImg;
  engine::Ref<engine::UiImage> layerImage;
  engine::Ref<engine::GameObject> waterMarkPanel;
  engine::Ref<ImageSetupManager> imgSetupManager;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void ApplyThemeSettings(engine::GameObject& theme);
  void ApplyTrasncationSettings(engine::GameObject& tyricsTemplate);
  void ApplyPaticlesSettings(engine::GameObject& particle);
  static std::vector<float> ManageTransaction(int number, const engine::AudioClipAsset& clip);

  engine::Routine LoadAudio(std::string path, engine::Ref<ImageSetupManager> setupManager);
  engine::Routine LoadAssetBundle(std::shared_ptr<engine::Bundle> assetBundle, std::string path);

  // The song plays: the recording starts with it and the stop may come.
  void StartSongAndRecording(const engine::AssetPtr<engine::AudioClipAsset>& clip);

 private:
  void Compose();
};

}  // namespace quib
