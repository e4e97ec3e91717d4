/*
 * Runs posted tasks one at a time, in order, on a thread of its own. Post queues under the mutex
 * and wakes Loop, which runs each task unlocked; WaitIdle sleeps until the queue is empty and no
 * task is running. The destructor drops what is queued and joins.
 */
#include "platform/android/UiThread.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {
namespace {

// Set by Loop on its own thread and null on others, which is how IsCurrent and IsOwnThread tell
// where they run.
thread_local const UiThread* currentUi = nullptr;

}  // namespace

UiThread::UiThread(LogSink log) : log_(std::move(log)) {
  if (!log_) log_ = StderrLog();
  // Started once log_ is settled, since Loop reports failed tasks through it.
  thread_ = std::thread([this] { Loop(); });
}

UiThread::~UiThread() {
  size_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped = tasks_.size();
    tasks_.clear();
  }
  wake_.notify_all();
  // A task already running is finished first; only queued ones are dropped.
  thread_.join();
  if (dropped > 0) log_("UI thread: stopped with " + std::to_string(dropped) + " posted task(s) not run");
}

void UiThread::Post(std::function<void()> task) {
  if (!task) throw std::invalid_argument("UiThread::Post: empty task");
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void UiThread::WaitIdle() {
  if (IsOwnThread()) throw std::logic_error("UiThread::WaitIdle called from the UI thread would never return");
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, as the last task leaves it before it runs.
  idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

bool UiThread::IsCurrent() { return currentUi != nullptr; }

bool UiThread::IsOwnThread() const { return currentUi == this; }

void UiThread::Loop() {
  currentUi = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (stopping_) break;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    // Set before unlocking, or WaitIdle could see an empty queue and return while the task still
    // runs.
    running_ = true;
    // Unlocked so that the task can itself call Post, which takes this mutex.
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      log_(std::string("UI thread: a posted task failed: ") + error.what());
    } catch (...) {
      log_("UI thread: a posted task failed with an unknown error");
    }
    task = nullptr;  // its captures go before the thread reports idle
    lock.lock();
    running_ = false;
    // The task may have posted more work, so the queue is looked at again.
    if (tasks_.empty()) idle_.notify_all();
  }
  running_ = false;
  idle_.notify_all();
}

}  // namespace platform
