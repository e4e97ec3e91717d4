/*
 * Holds callbacks until an operation completes, then runs each once; later calls to Complete do
 * nothing.
 */
#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (done_) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Complete(std::string error) {
  if (done_) return;
  // Set before the callbacks run, so one that registers another gets it called at once.
  done_ = true;
  progress_ = 1.0f;
  error_ = std::move(error);
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  auto keep = weak_from_this().lock();  // a callback may drop the last owner
  for (auto& cb : callbacks) cb(*this);
}

}  // namespace engine
