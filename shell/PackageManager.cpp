/*
 * Forwards calls, chosen by method name, to a Java plugin object. SetContex looks up the current
 * activity and the plugin and stores both in one locked binding; the call forms then fetch copies
 * through _pluginInstance and activityContext. When hosted, SetContex has to run before the call
 * forms, which otherwise work on null objects.
 */
#include "shell/PackageManager.h"

#include <mutex>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/SurvivingInstance.h"
#include "platform/android/JavaRunnable.h"

namespace quib {

using platform::JavaClass;
using platform::JavaObject;

engine::Ref<PackageManager> PackageManager::instance;

namespace {
struct Binding {
  std::mutex mutex;
  JavaObject plugin;
  JavaObject activity;
  std::optional<JavaClass> pluginClass;
};
// Built on first use, which C++ makes thread-safe, so the binding does not depend on the start-up
// order of statics elsewhere.
Binding& Bound() {
  static Binding b;
  return b;
}
bool Hosted() { return engine::Application::IsHosted(); }
}  // namespace

void PackageManager::Awake() { engine::ClaimSurvivingInstance(this, instance); }

std::string PackageManager::PluginClassName() { return engine::Application::identifier() + ".quibapp.QuibManagerApp"; }

// Returns a copy made under the lock, so the Java call that follows runs with the lock already
// released.
JavaObject PackageManager::_pluginInstance() {
  std::lock_guard lock(Bound().mutex);
  return Bound().plugin;
}

JavaObject PackageManager::activityContext() {
  std::lock_guard lock(Bound().mutex);
  return Bound().activity;
}

void PackageManager::Unbind() {
  std::lock_guard lock(Bound().mutex);
  Bound().plugin = {};
  Bound().activity = {};
  Bound().pluginClass.reset();
}

void PackageManager::SetContex() {
  if (!Hosted()) return;
  JavaObject activity = JavaClass("com.unity3d.player.UnityPlayer").GetStatic<JavaObject>("currentActivity");
  JavaClass pluginClass(PluginClassName());
  JavaObject plugin = pluginClass.CallStatic<JavaObject>("instance");
  {
    std::lock_guard lock(Bound().mutex);
    Bound().activity = activity;
    Bound().pluginClass = pluginClass;
    Bound().plugin = plugin;
  }
  // Called after the lock is released. The mutex is not recursive, so plugin code that came back
  // into the bridge on this thread would otherwise deadlock.
  plugin.CallStatic("setContext", activity);
}

void PackageManager::CallStaticAndroidMethod(const std::string& methodName) {
  if (!Hosted()) return;
  _pluginInstance().CallStatic(methodName, activityContext());
}

void PackageManager::CallStaticAndroidMethod(const std::string& methodName, const std::string& data) {
  if (!Hosted()) return;
  _pluginInstance().CallStatic(methodName, data);
}

engine::NullableString PackageManager::CallStaticAndroidMethodString(const std::string& methodName) {
  if (!Hosted()) return std::nullopt;
  return _pluginInstance().CallStatic<platform::JavaString>(methodName);
}

void PackageManager::CallAndroidMethod(const std::string& methodName) {
  if (!Hosted()) return;
  _pluginInstance().Call(methodName, activityContext());
}

void PackageManager::CallAndroidMethodWithoutContextData(const std::string& methodName,
                                                         const std::vector<std::string>& data) {
  if (!Hosted()) return;
  // Each string becomes a separate Java argument in order, so two entries call a method with two
  // parameters. CallAndroidMethodWithContextData instead passes the whole list as one argument
  // after the activity.
  platform::JavaArgs args;
  for (auto& d : data) args.emplace_back(d);
  (void)_pluginInstance().CallArgs<platform::JavaString>(methodName, args);
}

void PackageManager::CallAndroidMethodWithContextData(const std::string& methodName,
                                                      const std::vector<std::string>& data) {
  if (!Hosted()) return;
  _pluginInstance().Call(methodName, activityContext(), data);
}

// The posted task reads the binding when it runs, not when it is posted.
void PackageManager::CallByRunOnUiThreadStaticWithContext(const std::string& methodName) {
  if (!Hosted()) return;
  activityContext().Call("runOnUiThread", platform::JavaRunnable([methodName] {
                           _pluginInstance().CallStatic(methodName, activityContext());
                         }));
}

void PackageManager::CallByRunOnUiThreadStatic(const std::string& methodName) {
  if (!Hosted()) return;
  // The name is captured by value because the task may run after the caller's string is gone.
  activityContext().Call("runOnUiThread",
                         platform::JavaRunnable([methodName] { _pluginInstance().CallStatic(methodName); }));
}

}  // namespace quib
