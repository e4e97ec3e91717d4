#include "shell/LaunchApp.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "platform/android/PermissionService.h"
#include "shell/AdNetwork.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"
#include "shell/Permissions.h"

namespace quib {

namespace {
constexpr int kEditorScene = 1;
}

void LaunchApp::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "updatePanel", updatePanel);
  engine::Field(v, "noIConnection", noIConnection);
  engine::Field(v, "splashScreen", splashScreen);
  engine::Field(v, "storeUrl", storeUrl);
}

void LaunchApp::Methods(engine::MethodTable& t) {
  t.Host("CallQuibAndroidScreen", [this](const std::string& s) { CallQuibAndroidScreen(s); });
  t.Host("ShowNoInternetDialog", [this] { ShowNoInternetDialog(); });
  t.Host("ShowUpdateAvailableDialog", [this] { ShowUpdateAvailableDialog(); });
  t.Method("OnClickRetry", [this] { OnClickRetry(); });
  t.Method("OnExitClick", [this] { OnExitClick(); });
  t.Method("OnUpdateClick", [this] { OnUpdateClick(); });
  t.Method("OnLaterClick", [this] { OnLaterClick(); });
  t.Method("HideAllDialog", [this] { HideAllDialog(); });
}

void LaunchApp::Start() {
  try {
    if (engine::Application::IsHosted()) PackageManager::SetContex();
    LoadHome();
  } catch (const std::exception& e) {
    PrintLog(std::string("Error Launch ") + e.what());
  }
  engine::Screen::set_fullScreen(false);
}

void LaunchApp::LoadHome() {
  static const std::vector<std::string> kPermissions = {"android.permission.READ_EXTERNAL_STORAGE",
                                                        "android.permission.WRITE_EXTERNAL_STORAGE",
                                                        "android.permission.RECORD_AUDIO"};
  auto& service = Permissions();
  for (;;) {
    auto results = service.Request(kPermissions);
    if (!engine::Application::IsHosted()) break;
    // Ask again only while some answer is not granted and the platform can
    // still ask for it; a refusal for good ends the asking and the launch
    // goes on without that permission.
    bool askAgain = false;
    for (auto r : results)
      if (r != platform::PermissionStatus::Granted && platform::MayStillAsk(r)) askAgain = true;
    if (!askAgain) break;
  }
  StartCoroutine(Launch(), "Launch");
}

engine::Routine LaunchApp::Launch() {
  if (splashScreen) splashScreen->Play("SplashScreen");
  PackageManager::CallByRunOnUiThreadStaticWithContext("QuibLaunch");
  co_await engine::WaitForSeconds{0.1f};
  if (!editorRequested_) {
    scene = engine::Engine::Get().LoadSceneAsync(kEditorScene);
    scene->allowSceneActivation = false;
  }
  if (engine::Application::IsHosted()) {
    PrintLog("Now Launch App");
    co_return;
  }
  CallQuibAndroidScreen("0");
}

void LaunchApp::CallQuibAndroidScreen(const std::string& adValue) {
  PrintLog("Received Check : " + adValue);
  auto* ads = AdNetwork::Current();
  PrintLog("Received call back : " + (ads ? ads->AdTypeName() : std::string()));
  try {
    AdNetwork::Checked().UseLaunchNetwork();
    LoadPreviewScene();
  } catch (const std::exception& e) {
    PrintLog(std::string("Found Error on CallQuibAndroidScreen() ") + e.what());
  }
}

// Lets the held load show the editor. A single load is requested only when
// no load is held yet (a host answer within the first 0.1 s): requesting it
// beside the held load would build the editor scene twice, and the second
// copy would wipe what the host had already delivered to the first.
void LaunchApp::LoadPreviewScene() {
  if (scene) {
    scene->allowSceneActivation = true;
  } else if (!editorRequested_) {
    engine::Engine::Get().LoadScene(kEditorScene);
  }
  editorRequested_ = true;
  PackageManager::CallStaticAndroidMethod("QuibHomeActivity");
}

void LaunchApp::ShowNoInternetDialog() {
  PrintLog("No Internet Show");
  noIConnection->SetActive(true);
}

void LaunchApp::ShowUpdateAvailableDialog() { updatePanel->SetActive(true); }

void LaunchApp::OnClickRetry() {
  noIConnection->SetActive(false);
  PackageManager::CallByRunOnUiThreadStaticWithContext("QuibLaunch");
}

void LaunchApp::OnExitClick() { engine::Application::Quit(); }

void LaunchApp::OnUpdateClick() { engine::Application::OpenURL(storeUrl + engine::Application::identifier()); }

void LaunchApp::OnLaterClick() {
  HideAllDialog();
  PackageManager::CallByRunOnUiThreadStatic("TokenNoUse");
}

void LaunchApp::HideAllDialog() {
  if (noIConnection && noIConnection->activeSelf()) noIConnection->SetActive(false);
  if (updatePanel && updatePanel->activeSelf()) updatePanel->SetActive(false);
}

}  // namespace quib
