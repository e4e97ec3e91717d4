/*
 * Writes text to the engine log while the configuration allows it, and shows Android toasts. The
 * number overloads turn their value into text and end in the string overload, which tests the
 * switch. The free PrintLog goes through the registered instance and drops the text when there is
 * none.
 */
#include "shell/LoggerHelper.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SurvivingInstance.h"
#include "engine/util/NumberText.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRunnable.h"
#include "shell/LogViewer.h"

namespace quib {

engine::Ref<LoggerHelper> LoggerHelper::instance;

void LoggerHelper::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "appManager", appManager);
  engine::Field(v, "reporter", reporter);
}

void LoggerHelper::Methods(engine::MethodTable& t) {
  t.Host("_ShowAndroidToastMessage", [this](const std::string& m) { _ShowAndroidToastMessage(m); });
}

void LoggerHelper::Awake() { engine::ClaimSurvivingInstance(this, instance); }

void LoggerHelper::Start() {
  if (!Enabled() || !reporter || !reporter->root) return;
  auto* copy = engine::Engine::Get().Instantiate(*reporter->root, &transform());
  if (auto* viewer = copy->GetComponentInChildren<LogViewer>(true)) viewer->SetShown(false);
}

void LoggerHelper::PrintLog(const std::string& text) const {
  if (Enabled()) engine::Log::Write(text);
}

void LoggerHelper::PrintLog(int32_t number) const { PrintLog(std::to_string(number)); }

void LoggerHelper::PrintLog(float number) const { PrintLog(engine::ToText(number)); }

void LoggerHelper::_ShowAndroidToastMessage(const std::string& message) {
  // This branch writes to the engine log directly, so the message appears there even while
  // Enabled() is false.
  if (!engine::Application::IsHosted()) {
    // Nothing can show a toast off the device; the engine log shows it instead.
    engine::Log::Write("Toast: " + message);
    return;
  }
  using platform::JavaClass;
  using platform::JavaObject;
  JavaObject activity = JavaClass("com.unity3d.player.UnityPlayer").GetStatic<JavaObject>("currentActivity");
  if (activity.IsNull()) return;
  // Android expects toasts to be made on a thread with a looper, so the work is posted to the UI
  // thread. The task holds its own copies of activity and message because it may run after this
  // method has returned.
  activity.Call("runOnUiThread", platform::JavaRunnable([activity, message] {
                  JavaObject toast =
                      JavaClass("android.widget.Toast").CallStatic<JavaObject>("makeText", activity, message, 0);
                  toast.Call("show");
                }));
}

void PrintLog(const std::string& text) {
  if (auto* l = LoggerHelper::instance.Get()) l->PrintLog(text);
}

}  // namespace quib
