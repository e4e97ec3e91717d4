#pragma once
// A java.lang.Runnable made from a C++ function, for "runOnUiThread". Copies
// share the one function, as Java references to one object would.

#include <functional>
#include <memory>

namespace platform {

class JavaRunnable {
 public:
  JavaRunnable() = default;
  explicit JavaRunnable(std::function<void()> run);

  bool IsNull() const { return !run_; }
  // Throws JavaException (NullPointerException) on a null runnable.
  void Run() const;

  bool operator==(const JavaRunnable& other) const { return run_ == other.run_; }

 private:
  std::shared_ptr<const std::function<void()>> run_;
};

}  // namespace platform
