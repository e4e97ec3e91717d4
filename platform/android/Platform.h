#pragma once
// Everything outside the engine for one run, held once by whoever runs the
// system: the settings, the screen, the URL opener and the quit request, and
// in hosted mode the Java side (the player class and its activity, toast,
// the audio service, the host plugin class) with its UI thread. Standalone,
// the Java side is empty: every class lookup raises ClassNotFoundException,
// so a call that should have been skipped off the device is caught.
// The permission request works in both modes.
//
// Its JavaVm is the process's current one while it lives, so only one
// Platform lives at a time.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/AudioService.h"
#include "platform/android/HostPlugin.h"
#include "platform/android/JavaVm.h"
#include "platform/android/LogSink.h"
#include "platform/android/PermissionService.h"
#include "platform/android/PlatformSettings.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/ToastService.h"
#include "platform/android/UiThread.h"

namespace platform {

class Platform {
 public:
  explicit Platform(PlatformSettings settings = {}, LogSink log = StderrLog());
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const PlatformSettings& Settings() const { return settings_; }
  bool IsHosted() const { return settings_.mode == RunMode::Hosted; }
  const std::string& ApplicationId() const { return settings_.applicationId; }
  const std::filesystem::path& DataFolder() const { return settings_.dataFolder; }
  const std::filesystem::path& ReadOnlyDataFolder() const { return settings_.readOnlyDataFolder; }

  ScreenState& Screen() { return screen_; }
  const ScreenState& Screen() const { return screen_; }

  // Nothing here can open a URL: it is logged ("Platform: open URL <url>")
  // and kept. Thread-safe.
  void OpenUrl(const std::string& url);
  std::vector<std::string> OpenedUrls() const;

  void Quit();
  bool QuitRequested() const { return quitRequested_.load(); }

  PermissionService& Permissions() { return permissions_; }
  JavaVm& Java() { return vm_; }
  UiThread& Ui() { return ui_; }

  // Hosted only; std::logic_error standalone.
  ToastService& Toasts();
  AudioService& Audio();
  JavaObject Activity() const;

  // Registers "<application id>.quibapp.QuibManagerApp" forwarding to
  // `plugin` (hosted only; replaces an earlier one). Until then the class is
  // missing, as with a host that lacks the plugin.
  void SetHostPlugin(std::shared_ptr<HostPlugin> plugin);

 private:
  struct Android {
    Android(JavaVm& vm, UiThread& ui, const LogSink& log);
    ToastService toasts;
    AudioService audio;
    PlayerActivity player;
  };

  PlatformSettings settings_;
  LogSink log_;
  ScreenState screen_;
  std::atomic<bool> quitRequested_{false};
  mutable std::mutex urlsMutex_;
  std::vector<std::string> openedUrls_;
  PermissionService permissions_;
  // Declared before the UI thread, so the thread stops before the VM goes.
  JavaVm vm_;
  UiThread ui_;
  std::unique_ptr<Android> android_;
};

}  // namespace platform
