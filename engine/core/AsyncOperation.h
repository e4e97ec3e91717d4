#pragma once
// Work that completes on a later frame: scene loads, web requests, archive
// loads, a recorder finishing. The engine polls every live operation once per
// frame; completion callbacks run on the main thread when it becomes done.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  // Set when the operation ended in failure; empty on success.
  const std::string& error() const { return error_; }

  // Runs at once if already done.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

  // Called by the engine once per frame while not done, never in the frame
  // that started the operation.
  virtual void Poll() {}
  // Waits for the background work the operation depends on (a decode, a file
  // copy). Under the fixed clock the engine calls it before Poll, so a run
  // completes the same operations in the same frames on a slow machine.
  virtual void Join() {}

 protected:
  void SetProgress(float p) { progress_ = p; }
  void Complete(std::string error = {});

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
  friend class Engine;
  int64_t startFrame_ = -1;  // the frame that began tracking it
};

// An operation finished by outside code (tests, simple adapters).
class ManualOperation : public AsyncOperation {
 public:
  void Finish(std::string error = {}) { Complete(std::move(error)); }
  void Progress(float p) { SetProgress(p); }
};

// Wraps a std::shared_future-like poll function.
class PolledOperation : public AsyncOperation {
 public:
  // `poll` returns true when done; it may set `error`.
  explicit PolledOperation(std::function<bool(float& progress, std::string& error)> poll) : poll_(std::move(poll)) {}
  void Poll() override {
    float p = progress();
    std::string err;
    bool finished = poll_(p, err);
    SetProgress(p);
    if (finished) Complete(std::move(err));
  }

 private:
  std::function<bool(float&, std::string&)> poll_;
};

// Background work of any kind (a recorder finishing, a decode) as an
// operation: done when the future is ready; a failure it throws becomes the
// error.
template <class T>
class FutureOperation : public AsyncOperation {
 public:
  explicit FutureOperation(std::shared_future<T> future) : future_(std::move(future)) {}
  void Join() override {
    if (future_.valid()) future_.wait();
  }
  void Poll() override {
    if (!future_.valid() || future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    try {
      value_ = future_.get();
      Complete();
    } catch (...) {
      Complete(Describe(std::current_exception()).message);
    }
  }
  const T& value() const { return value_; }

 private:
  std::shared_future<T> future_;
  T value_{};
};

}  // namespace engine
