/*
 * Registers a toast class whose two methods work as a pair: makeText checks the thread and the
 * context and stores a Toast as the new object's state, and show reads that state back, records it
 * and logs it. The record and the log sink sit in a State shared with the show lambda, so they do
 * not depend on the service object's lifetime.
 */
#include "platform/android/ToastService.h"

#include <mutex>
#include <utility>

#include "platform/android/JavaException.h"
#include "platform/android/JavaVm.h"
#include "platform/android/UiThread.h"

namespace platform {

struct ToastService::State {
  LogSink log;
  std::mutex mutex;
  std::vector<Toast> shown;
};

ToastService::ToastService(JavaVm& vm, LogSink log) : state_(std::make_shared<State>()) {
  state_->log = log ? std::move(log) : StderrLog();
  auto toast = std::make_shared<JavaClassDef>(std::string(kToastClass));
  toast->StaticMethod("makeText", "(Landroid/content/Context;Ljava/lang/CharSequence;I)Landroid/widget/Toast;",
                      [&vm](const JavaObject&, const JavaArgs& args) -> JavaValue {
                        // This accepts any UiThread, and is tested before the context, so a null
                        // context off the UI thread raises the RuntimeException.
                        if (!UiThread::IsCurrent()) {
                          throw JavaException("java.lang.RuntimeException",
                                              "Can't toast on a thread that has not called Looper.prepare()");
                        }
                        if (args[0].IsNull()) {
                          throw JavaException("java.lang.NullPointerException", "Toast.makeText: null Context");
                        }
                        // A null text becomes an empty one.
                        return vm.NewObject(kToastClass, Toast{args[1].AsString().value_or(""), args[2].AsInt()});
                      });
  toast->Method("show", "()V", [state = state_](const JavaObject& self, const JavaArgs&) -> JavaValue {
    const Toast& shown = *self.State<Toast>();
    {
      // The lock ends before the sink is called, so a sink that calls Shown() does not deadlock.
      std::lock_guard lock(state->mutex);
      state->shown.push_back(shown);
    }
    state->log("Toast: " + shown.text);
    return {};
  });
  vm.Register(toast);
}

std::vector<ToastService::Toast> ToastService::Shown() const {
  std::lock_guard lock(state_->mutex);
  return state_->shown;
}

}  // namespace platform
