#pragma once
// The "android.widget.Toast" stand-in: makeText(Context, CharSequence, int)
// makes a toast and show() writes "Toast: <text>" to the log sink and records
// it. As on Android, makeText off the UI thread raises a RuntimeException,
// so a toast not posted through runOnUiThread shows up as the fault it is.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/LogSink.h"

namespace platform {

class JavaVm;

class ToastService {
 public:
  static constexpr std::string_view kToastClass = "android.widget.Toast";

  struct Toast {
    std::string text;
    int duration = 0;  // 0 short, 1 long
  };

  ToastService(JavaVm& vm, LogSink log);

  // In the order shown. Thread-safe.
  std::vector<Toast> Shown() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
