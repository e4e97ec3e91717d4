#pragma once
// Puts one lyric template on show in the editor's preview: a built-in one, or
// an object of a template bundle on local storage. The copy fills the preview
// container, its cameras draw into the preview texture, the user's beat and
// particle-speed settings and the song's lyrics are applied, and the choice is
// recorded for the export. A locked template can also be placed in the unlock
// preview.
//
// A bundle load changes nothing until its copy is placed: a file that does not
// open, or an object that does not load, leaves the template on show, its
// archive and the selection as they were, and reports failure to the caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "beat/TemplateDataD.h"
#include "catalogue/records/TemplatePrefab.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace quib {

class LoadTemplate : public engine::Component {
  QUIB_COMPONENT(LoadTemplate)

 public:
  static engine::Ref<LoadTemplate> instance;

  engine::Ref<engine::GameObject> particleSystem;  // the preview container
  std::string lastLoadedAssetBundle;

  // Told whether a bundle load placed its template.
  using BundleLoaded = std::function<void(bool placed)>;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  void LoadLyricsTemplate(const engine::GameObject& lyricPrefab, engine::GameObject* templateBtn, int32_t uid,
                          const std::shared_ptr<TemplatePrefab>& templatePrefab);
  void LoadTemplateAssetBundle(int32_t uId, const std::string& bundlePath, const std::string& thumbnail,
                               const std::string& themeName, const std::string& prefab,
                               engine::GameObject* particleButton, BundleLoaded done = {});
  engine::Routine MakeAssetBundleCreateRequestAndLoad(int32_t uId, std::string bundlePath, std::string thumbnail,
                                                      std::string themeName, std::string prefabName,
                                                      engine::GameObject* particleButton, BundleLoaded done = {});
  void ApplyLyricallySettings(TemplateDataD* lyricalTemplate);
  void ResetTempalteAndPlayAgain();
  void changeBorderSprite(engine::GameObject* btnContainer);
  void LoadParticleTemplateForPreviewOnly(const engine::GameObject& prefab, int32_t uid);
  void ReShaderMapping(engine::Bundle& assetBundle);

  // Loads asked for since this one was created (built-in and bundle alike); a
  // bundle load that finishes after a newer one began places nothing.
  uint64_t loadsAsked() const { return loads_; }

 private:
  // The placed copy's cameras draw into the preview texture.
  static void AttachCameras(const TemplateDataD* descriptor);
  // The song source of the editor, when there is one.
  static void PlaySong();
  static void RestartSongIfStopped();

  uint64_t loads_ = 0;
};

}  // namespace quib
