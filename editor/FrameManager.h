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

namespace quib {

class FrameManager : public engine::Component {
  QUIB_COMPONENT(FrameManager)

 public:
  static engine::Ref<FrameManager> instance;

  engine::Ref<engine::GameObject> frameContainer;
  engine::Ref<engine::GameObject> frame;
  engine::Ref<engine::GameObject> content;
  std::vector<engine::Ref<engine::GameObject>> totalFrame;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  void OpenMoreFrameScreen();
  void SelectNoneFrame() {}
  // Host message: the file path of the picture the user chose.
  void OnLoadFrameFromAndroid(const std::string& path);
  engine::Routine LoadImage(std::string str);
  void LoadPhoto(const engine::AssetPtr<engine::SpriteAsset>& sprite) { (void)sprite; }
};

}  // namespace quib
