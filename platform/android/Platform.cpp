/*
 * Builds the parts of a run in dependency order and adds the Java services only in hosted mode.
 * android_ is the mark of that mode: the accessors for toasts, audio and the plugin throw without
 * it, while Activity answers a null object. URLs and the quit request are just recorded and
 * logged.
 */
#include "platform/android/Platform.h"

#include <stdexcept>
#include <utility>

#include "platform/android/HostPluginClass.h"

namespace platform {

Platform::Android::Android(JavaVm& vm, UiThread& ui, const LogSink& log)
    : toasts(vm, log), audio(vm), player(vm, ui) {
  player.AddSystemService("audio", audio.Manager());
}

Platform::Platform(PlatformSettings settings, LogSink log)
    : settings_(std::move(settings)), log_(log ? std::move(log) : StderrLog()), screen_(settings_.screen), ui_(log_) {
  if (IsHosted()) android_ = std::make_unique<Android>(vm_, ui_, log_);
}

// Members go in reverse order: android_ first, then ui_, which joins its thread, then vm_, which
// unloads the classes.
Platform::~Platform() = default;

void Platform::OpenUrl(const std::string& url) {
  {
    std::lock_guard lock(urlsMutex_);
    openedUrls_.push_back(url);
  }
  log_("Platform: open URL " + url);
}

std::vector<std::string> Platform::OpenedUrls() const {
  std::lock_guard lock(urlsMutex_);
  return openedUrls_;
}

void Platform::Quit() {
  // exchange returns the old value, so repeated requests log one line.
  if (!quitRequested_.exchange(true)) log_("Platform: quit requested");
}

ToastService& Platform::Toasts() {
  if (!android_) throw std::logic_error("no toasts in a standalone run");
  return android_->toasts;
}

AudioService& Platform::Audio() {
  if (!android_) throw std::logic_error("no audio service in a standalone run");
  return android_->audio;
}

JavaObject Platform::Activity() const { return android_ ? android_->player.Activity() : JavaObject(); }

void Platform::SetHostPlugin(std::shared_ptr<HostPlugin> plugin) {
  if (!android_) throw std::logic_error("no host plugin in a standalone run");
  RegisterHostPluginClass(vm_, settings_.applicationId, std::move(plugin));
}

}  // namespace platform
