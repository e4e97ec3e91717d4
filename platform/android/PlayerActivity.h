#pragma once
// The engine player class "com.unity3d.player.UnityPlayer", whose static
// field "currentActivity" holds the one activity of the run, and that
// activity ("android.app.Activity", a "android.content.Context"):
//   runOnUiThread(Runnable)      posts the runnable to the UI thread, or runs
//                                it at once when called on the UI thread, as
//                                Android does;
//   getSystemService(String)     the service registered under that name
//                                ("audio"), or null for any other name.

#include <memory>
#include <string>
#include <string_view>

#include "platform/android/JavaObject.h"

namespace platform {

class JavaVm;
class UiThread;

class PlayerActivity {
 public:
  static constexpr std::string_view kPlayerClass = "com.unity3d.player.UnityPlayer";
  static constexpr std::string_view kActivityClass = "android.app.Activity";
  static constexpr std::string_view kContextClass = "android.content.Context";

  // `ui` must outlive the registered classes' use.
  PlayerActivity(JavaVm& vm, UiThread& ui);

  JavaObject Activity() const { return activity_; }
  // Thread-safe; a later service of the same name replaces the earlier.
  void AddSystemService(const std::string& name, JavaObject service);

 private:
  struct Services;
  std::shared_ptr<Services> services_;
  JavaObject activity_;
};

}  // namespace platform
