#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//     light->enabled = true;          // runs inside StartCoroutine
//     co_await WaitForSeconds{0.1f};  // resumes on a later frame
//     light->enabled = false;
//   }
//   StartCoroutine(Blink(), "Blink");
//
// Starting a routine runs its first step at once, up to its first wait; later
// steps run after the frame's per-frame steps. A routine is ended when its
// owner is destroyed or deactivated, or stopped by name; a stopped routine
// never resumes. A failure escaping a step is logged with the owner's name
// and ends the routine.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class AsyncOperation;
class Routine;

namespace routine_detail {

struct WaitNone {};
struct WaitFrame {};
struct WaitScaled {
  double until;  // scaled game time
};
struct WaitReal {
  double until;  // unscaled time
};
struct WaitOperation {
  std::shared_ptr<AsyncOperation> op;
};
struct WaitPredicate {
  std::function<bool()> done;
};
using Wait = std::variant<WaitNone, WaitFrame, WaitScaled, WaitReal, WaitOperation, WaitPredicate>;

struct Promise;
using Handle = std::coroutine_handle<Promise>;

// What a suspended coroutine asked for, read by the scheduler after resume.
struct Suspension {
  Wait wait = WaitNone{};
  Handle child{};  // a nested routine to run in place
};

Suspension*& CurrentSuspension();

struct Promise {
  std::exception_ptr error;
  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
};

}  // namespace routine_detail

// The coroutine type of routines. Move-only; owns its frame until handed to
// StartCoroutine (or awaited by another routine, which then runs it in place).
class Routine {
 public:
  using promise_type = routine_detail::Promise;
  Routine() = default;
  explicit Routine(routine_detail::Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  routine_detail::Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it in place; the awaiting routine resumes when it ends.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(std::coroutine_handle<>) {
    routine_detail::CurrentSuspension()->child = std::exchange(handle_, {});
  }
  void await_resume() const noexcept {}

 private:
  routine_detail::Handle handle_{};
};

namespace routine_detail {
inline Routine Promise::get_return_object() { return Routine(Handle::from_promise(*this)); }

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) { CurrentSuspension()->wait = std::move(wait); }
  void await_resume() const noexcept {}
};

double ScaledNow();
double RealNow();
}  // namespace routine_detail

// Waits for seconds of scaled game time; frozen while the time scale is 0.
// A wait shorter than a frame ends at the next frame.
struct WaitForSeconds {
  float seconds;
  auto operator co_await() const {
    return routine_detail::WaitAwaiter{routine_detail::WaitScaled{routine_detail::ScaledNow() + seconds}};
  }
};

// Waits for seconds of unscaled time.
struct WaitForSecondsRealtime {
  float seconds;
  auto operator co_await() const {
    return routine_detail::WaitAwaiter{routine_detail::WaitReal{routine_detail::RealNow() + seconds}};
  }
};

// Waits until the next frame's routine step.
struct NextFrame {
  auto operator co_await() const { return routine_detail::WaitAwaiter{routine_detail::WaitFrame{}}; }
};

// The two waits below own what they wait on, and GCC 12 destroys an owning
// temporary awaited in place twice (`co_await WaitUntilDone{op}` drops the
// operation's count by two, freeing it while the routine still holds it).
// So they are awaited by name: `WaitUntilDone done{op}; co_await done;`, and
// awaiting a temporary does not compile.

// Waits until an asynchronous operation is done.
struct WaitUntilDone {
  std::shared_ptr<AsyncOperation> op;
  auto operator co_await() const& { return routine_detail::WaitAwaiter{routine_detail::WaitOperation{op}}; }
  void operator co_await() && = delete;
};

// Waits until a condition holds, checked once per frame.
struct WaitUntil {
  std::function<bool()> done;
  auto operator co_await() const& { return routine_detail::WaitAwaiter{routine_detail::WaitPredicate{done}}; }
  void operator co_await() && = delete;
};

class Component;

// The scheduler's record of one started routine.
struct RoutineState {
  std::string name;
  Component* owner = nullptr;
  std::vector<routine_detail::Handle> stack;  // innermost last
  routine_detail::Wait wait = routine_detail::WaitNone{};
  bool stopped = false;
  bool running = false;
  int64_t lastStepFrame = -1;  // a routine steps at most once a frame
  ~RoutineState();
  bool Finished() const { return stack.empty(); }
};

using RoutineStatePtr = std::shared_ptr<RoutineState>;

// Runs `state` until its next wait or its end. Returns false if it ended.
// Failures are logged with the owner's name.
bool StepRoutine(RoutineState& state);
// Whether the wait of `state` is over at the current time.
bool RoutineReady(const RoutineState& state);

}  // namespace engine
