/*
 * Builds the Java class through which the system reaches the host plugin. Methods of the same
 * shape share a table of names and member pointers, and a loop turns each row into a Java method
 * that converts its arguments and calls the plugin. The lambdas hold the plugin by shared pointer,
 * so it lives at least as long as the class definition. Calls run directly on the calling thread,
 * with no locking here.
 */
#include "platform/android/HostPluginClass.h"

#include <stdexcept>
#include <utility>

#include "platform/android/HostPlugin.h"
#include "platform/android/JavaVm.h"

namespace platform {
namespace {

// Java descriptors: the argument types stand in parentheses, the return type follows, and V means
// void.
constexpr std::string_view kTakesActivity = "(Landroid/app/Activity;)V";
constexpr std::string_view kTakesString = "(Ljava/lang/String;)V";
constexpr std::string_view kGivesString = "()Ljava/lang/String;";

using ActivityMethod = void (HostPlugin::*)(const JavaObject&);
using StringMethod = void (HostPlugin::*)(const JavaString&);
using QueryMethod = JavaString (HostPlugin::*)();

}  // namespace

// For "com.example" this gives "com.example.quibapp.QuibManagerApp".
std::string HostPluginClassName(std::string_view applicationId) {
  return std::string(applicationId) + ".quibapp.QuibManagerApp";
}

void RegisterHostPluginClass(JavaVm& vm, std::string_view applicationId, std::shared_ptr<HostPlugin> plugin) {
  // Refused here because the lambdas below use the plugin without a null check.
  if (!plugin) throw std::invalid_argument("RegisterHostPluginClass: no host plugin");
  const std::string name = HostPluginClassName(applicationId);
  auto def = std::make_shared<JavaClassDef>(name);
  // The one plugin object; "instance" always answers it.
  auto object = std::make_shared<JavaObject>(std::make_shared<JavaInstance>(JavaInstance{def, {}}));

  def->StaticMethod("instance", "()" + JavaType::Object(name).Descriptor(),
                    [object](const JavaObject&, const JavaArgs&) -> JavaValue { return *object; });
  // Takes a Context rather than an Activity, so it cannot be a row in the activity table.
  def->StaticMethod("setContext", "(Landroid/content/Context;)V",
                    [plugin](const JavaObject&, const JavaArgs& args) -> JavaValue {
                      plugin->setContext(args[0].AsObject());
                      return {};
                    });
  // A new host method taking one activity and returning nothing needs only a row here. The name
  // must match the Java side exactly, and the call through the pointer is virtual, so the plugin's
  // override runs.
  const std::pair<const char*, ActivityMethod> activityMethods[] = {
      {"QuibLaunch", &HostPlugin::QuibLaunch},
      {"QuibHomeActivity", &HostPlugin::QuibHomeActivity},
      {"QuibImageSelectActivity", &HostPlugin::QuibImageSelectActivity},
      {"QuibMusicListActivity", &HostPlugin::QuibMusicListActivity},
      {"LoadMoreTheme", &HostPlugin::LoadMoreTheme},
      {"QuibSavedFailed", &HostPlugin::QuibSavedFailed},
  };
  for (const auto& [method, call] : activityMethods) {
    // Bound by copy: a lambda may not capture a structured binding in C++20 under clang.
    def->StaticMethod(method, kTakesActivity,
                      [plugin, call = call](const JavaObject&, const JavaArgs& args) -> JavaValue {
                        ((*plugin).*call)(args[0].AsObject());
                        return {};
                      });
  }
  const std::pair<const char*, StringMethod> stringMethods[] = {
      {"QuibParticleDownload", &HostPlugin::QuibParticleDownload},
      {"QuibVideoSaved", &HostPlugin::QuibVideoSaved},
  };
  for (const auto& [method, call] : stringMethods) {
    def->StaticMethod(method, kTakesString,
                      [plugin, call = call](const JavaObject&, const JavaArgs& args) -> JavaValue {
                        ((*plugin).*call)(args[0].AsString());
                        return {};
                      });
  }
  // These answer with a string, so the loop returns the plugin's result, where the void shapes
  // return an empty value.
  const std::pair<const char*, QueryMethod> queries[] = {
      {"QuibParticleThumbPath", &HostPlugin::QuibParticleThumbPath},
      {"QuibParticlePath", &HostPlugin::QuibParticlePath},
      {"getMainSavedPath", &HostPlugin::getMainSavedPath},
  };
  for (const auto& [method, call] : queries) {
    def->StaticMethod(method, kGivesString, [plugin, call = call](const JavaObject&, const JavaArgs&) -> JavaValue {
      return ((*plugin).*call)();
    });
  }
  def->StaticMethod("TokenNoUse", "()V", [plugin](const JavaObject&, const JavaArgs&) -> JavaValue {
    plugin->TokenNoUse();
    return {};
  });
  // The one instance method: callers first get the object from "instance". The receiver is
  // ignored, as the plugin is already captured.
  def->Method("QuibShareActivity", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
              [plugin](const JavaObject&, const JavaArgs& args) -> JavaValue {
                return plugin->QuibShareActivity(args[0].AsString(), args[1].AsString());
              });

  // Registered last, so the class has all its methods by the time it can be looked up.
  vm.Register(def);
}

}  // namespace platform
