#include "engine/core/Routine.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {
namespace routine_detail {

Suspension*& CurrentSuspension() {
  static Suspension* current = nullptr;
  return current;
}

double ScaledNow() { return Engine::Get().time(); }
double RealNow() { return Engine::Get().unscaledTime(); }

}  // namespace routine_detail

RoutineState::~RoutineState() {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
}

// Resumes the innermost frame; a nested routine awaited inside it runs at
// once, and a finished nested routine hands control back to its parent in the
// same step, like a plain call.
bool StepRoutine(RoutineState& state) {
  using namespace routine_detail;
  state.running = true;
  state.wait = WaitNone{};
  while (!state.stack.empty() && !state.stopped) {
    Handle h = state.stack.back();
    Suspension s;
    Suspension* saved = CurrentSuspension();
    CurrentSuspension() = &s;
    h.resume();
    CurrentSuspension() = saved;

    if (h.done()) {
      std::exception_ptr error = h.promise().error;
      h.destroy();
      state.stack.pop_back();
      if (error) {
        Engine::LogFailure(state.owner, state.name.empty() ? "routine" : state.name.c_str(), error);
        for (auto it = state.stack.rbegin(); it != state.stack.rend(); ++it) it->destroy();
        state.stack.clear();
        break;
      }
      continue;  // parent resumes now
    }
    if (s.child) {
      state.stack.push_back(s.child);
      continue;  // child's first step runs now
    }
    state.wait = std::move(s.wait);
    break;
  }
  state.running = false;
  if (state.stopped) {
    for (auto it = state.stack.rbegin(); it != state.stack.rend(); ++it) it->destroy();
    state.stack.clear();
  }
  return !state.stack.empty();
}

bool RoutineReady(const RoutineState& state) {
  using namespace routine_detail;
  // Times are compared with a little slack so that three 1/30 s frames end a
  // 0.1 s wait despite rounding.
  constexpr double kSlack = 1e-6;
  const Engine& e = Engine::Get();
  return std::visit(
      [&](const auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, WaitNone> || std::is_same_v<W, WaitFrame>) return true;
        else if constexpr (std::is_same_v<W, WaitScaled>) return e.time() + kSlack >= w.until;
        else if constexpr (std::is_same_v<W, WaitReal>) return e.unscaledTime() + kSlack >= w.until;
        else if constexpr (std::is_same_v<W, WaitOperation>) return !w.op || w.op->isDone();
        else return !w.done || w.done();
      },
      state.wait);
}

}  // namespace engine
