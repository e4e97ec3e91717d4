/*
 * Steps the routines and timed calls that components have registered. RegisterRoutine stamps the
 * current frame, so StepRoutines first steps a new routine in a later one. StopRoutine marks a
 * routine, and StepRoutines drops the marked and finished ones after its walk.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"

namespace engine {

// The routine scheduler and timed calls (Invoke).

void Engine::RegisterRoutine(const RoutineStatePtr& r) {
  r->lastStepFrame = frameCount_;
  routines_.push_back(r);
}

void Engine::StopRoutines(Component* owner, const std::string* name) {
  for (auto& r : routines_) {
    if (r->owner != owner || r->stopped) continue;
    if (name && r->name != *name) continue;
    StopRoutine(r);
  }
}

void Engine::StopRoutine(const RoutineStatePtr& r) {
  r->stopped = true;
  // A routine stopped from within its own step keeps its frames here, since a coroutine may be
  // destroyed only while suspended. Otherwise the innermost frame goes first.
  if (!r->running) {
    for (auto it = r->stack.rbegin(); it != r->stack.rend(); ++it) it->destroy();
    r->stack.clear();
  }
}

void Engine::StepRoutines() {
  auto snapshot = routines_;  // routines started during the walk wait for the next frame
  for (auto& r : snapshot) {
    if (r->stopped || r->Finished()) continue;
    if (r->lastStepFrame == frameCount_) continue;
    if (!RoutineReady(*r)) continue;
    r->lastStepFrame = frameCount_;
    StepRoutine(*r);
  }
  std::erase_if(routines_, [](const RoutineStatePtr& r) { return r->stopped || r->Finished(); });
}

void Engine::StepTimedCalls() {
  auto due = timedCalls_;
  for (auto& call : due) {
    // The margin absorbs rounding in summed steps: a call due at 1.0 runs at time 0.9999999.
    if (call.next > time_ + 1e-6) continue;
    auto* c = dynamic_cast<Component*>(objectdb::Find(call.owner));
    // Reschedule or drop before calling: the call may cancel or add invokes.
    for (auto it = timedCalls_.begin(); it != timedCalls_.end(); ++it)
      if (it->owner == call.owner && it->method == call.method && it->next == call.next) {
        // Counted from the due time, so lateness doesn't add up: due at 1.0 with rate 0.5, run at
        // 1.02, next at 1.5.
        if (call.rate > 0) it->next += call.rate;
        else timedCalls_.erase(it);
        break;
      }
    if (!c) continue;
    Guard(c, call.method.c_str(), [&] {
      if (!c->CallMethod(call.method, {}, ArgKind::None))
        Log::Write("Trying to Invoke method: " + std::string(c->TypeName()) + "." + call.method +
                   " couldn't be called.");
    });
  }
}

}  // namespace engine
