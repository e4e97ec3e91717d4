/*
 * Registers the activity class and the player class with the VM and makes the one activity object.
 * The Java methods are lambdas: one hands runnables to the UI thread, the other looks up services
 * in a table shared with AddSystemService. Services may therefore be added after the classes are
 * registered.
 */
#include "platform/android/PlayerActivity.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/android/JavaException.h"
#include "platform/android/JavaVm.h"
#include "platform/android/UiThread.h"

namespace platform {

// Held by shared_ptr from both this object and the getSystemService lambda, so the table lasts as
// long as either of them.
struct PlayerActivity::Services {
  std::mutex mutex;
  std::map<std::string, JavaObject, std::less<>> byName;
};

PlayerActivity::PlayerActivity(JavaVm& vm, UiThread& ui) : services_(std::make_shared<Services>()) {
  auto activityClass = std::make_shared<JavaClassDef>(std::string(kActivityClass),
                                                      std::vector<std::string>{std::string(kContextClass)});
  activityClass->Method("runOnUiThread", "(Ljava/lang/Runnable;)V",
                        [&ui](const JavaObject&, const JavaArgs& args) -> JavaValue {
                          JavaRunnable runnable = args[0].AsRunnable();
                          if (runnable.IsNull()) {
                            throw JavaException("java.lang.NullPointerException", "runOnUiThread: null Runnable");
                          }
                          // Run directly, a runnable's exception reaches the caller; a posted one
                          // is caught and logged by the UI thread's loop.
                          if (ui.IsOwnThread()) {
                            runnable.Run();
                          } else {
                            // The runnable is captured by value because args belongs to a call
                            // that may have returned before the task runs.
                            ui.Post([runnable] { runnable.Run(); });
                          }
                          return {};
                        });
  activityClass->Method("getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;",
                        [services = services_](const JavaObject&, const JavaArgs& args) -> JavaValue {
                          const JavaString name = args[0].AsString();
                          if (!name) return {};
                          std::lock_guard lock(services->mutex);
                          const auto found = services->byName.find(*name);
                          return found == services->byName.end() ? JavaValue() : JavaValue(found->second);
                        });
  // Registration has to come before NewObject, which looks the class up by name and throws if it
  // is missing.
  vm.Register(activityClass);
  activity_ = vm.NewObject(kActivityClass);

  auto playerClass = std::make_shared<JavaClassDef>(std::string(kPlayerClass));
  // The field takes the activity itself, so the object must exist by now.
  playerClass->StaticField("currentActivity", "Landroid/app/Activity;", activity_);
  vm.Register(playerClass);
}

void PlayerActivity::AddSystemService(const std::string& name, JavaObject service) {
  std::lock_guard lock(services_->mutex);
  services_->byName[name] = std::move(service);
}

}  // namespace platform
