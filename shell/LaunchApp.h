#pragma once
// The launch sequence: asks for the permissions, binds the host bridge,
// shows the splash, tells the host the engine side has started and pre-loads
// the editor scene with its activation held until the host answers.

#include <memory>
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace quib {

class LaunchApp : public engine::Component {
  QUIB_COMPONENT(LaunchApp)

 public:
  engine::Ref<engine::GameObject> updatePanel;
  engine::Ref<engine::GameObject> noIConnection;
  engine::Ref<engine::Animator> splashScreen;
  std::shared_ptr<engine::SceneLoadOperation> scene;  // the held load; empty until the routine's step 4

  // The store page the update button opens; the application id is appended.
  std::string storeUrl = "https://play.google.com/store/apps/details?id=";

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void CallQuibAndroidScreen(const std::string& adValue);
  void ShowNoInternetDialog();
  void ShowUpdateAvailableDialog();
  void OnClickRetry();
  void OnExitClick();
  void OnUpdateClick();
  void OnLaterClick();
  void HideAllDialog();
  void LoadHome();
  void LoadPreviewScene();

 private:
  engine::Routine Launch();
  bool editorRequested_ = false;
};

}  // namespace quib
