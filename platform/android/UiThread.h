#pragma once
// The Android UI thread stand-in: a thread of its own that runs posted tasks
// one at a time, in the order posted, after Post has returned. A task that
// throws is reported to the log sink and the thread goes on. Posting is safe
// from any thread, including from a task and while tasks run.
//
// Tasks still queued when the UiThread is destroyed are not run (they may
// point at engine objects already gone); call WaitIdle first to flush them.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/android/LogSink.h"

namespace platform {

class UiThread {
 public:
  explicit UiThread(LogSink log = StderrLog());
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  void Post(std::function<void()> task);
  // Blocks until no task is queued or running, including tasks posted by
  // tasks. std::logic_error when called from the UI thread itself.
  void WaitIdle();

  // True on the thread of any UiThread, for "which thread called the host".
  static bool IsCurrent();
  bool IsOwnThread() const;

 private:
  void Loop();

  LogSink log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
