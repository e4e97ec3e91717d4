#pragma once
// The frame panel: opens the host's screen of more frames and takes the
// picture the host sends back. The picture is read and decoded but changes
// nothing: frames have no effect on the preview or the export yet.

#include <string>
#include <vector>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "editor/ThemeDetails.h"
#include "editor/ThemeManager.h"

namespace quib {

class FrameManager : public engine::Component {
  QUIB_COMPONENT(FrameManager)

 public:
  static engine::Ref<FrameManager> instance;

  engine::Ref<engine::GameObject> frameContainer;
  engine::Ref<engine::GameObject> frame;
  engine::Ref<engine::GameObject> content;
  std::vector<ThemePrefabList> lstOFThemePrefab;
  std::vector<engine::Ref<engine::GameObject>> totalFrame;
  // Frame miniatures' descriptors: the photo loader puts the user's photo in
  // each (no frame cards are built yet, so nothing fills it).
  std::vector<engine::Ref<ThemeDetails>> prefabEffectDetails;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  // Nothing calls these two: no frame cards are built.
  void LoadPrefabFrame(engine::GameObject* theme, engine::GameObject& container);
  void ChangeBorder(engine::GameObject& go);
  void OpenMoreFrameScreen();
  void SelectNoneFrame() {}
  // Host message: the file path of the picture the user chose.
  void OnLoadFrameFromAndroid(const std::string& path);
  engine::Routine LoadImage(std::string str);
  void LoadPhoto(const engine::AssetPtr<engine::SpriteAsset>& sprite) { (void)sprite; }
};

}  // namespace quib
