/*
 * Wraps a C++ function so that copies share it, and raises Java's null error when there is none.
 */
#include "platform/android/JavaRunnable.h"

#include <utility>

#include "platform/android/JavaException.h"

namespace platform {

JavaRunnable::JavaRunnable(std::function<void()> run) {
  // An empty function leaves run_ null, so Run reports Java null rather than
  // std::bad_function_call.
  if (run) run_ = std::make_shared<const std::function<void()>>(std::move(run));
}

void JavaRunnable::Run() const {
  if (!run_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to invoke interface method 'void java.lang.Runnable.run()' on a null object reference");
  }
  (*run_)();
}

}  // namespace platform
