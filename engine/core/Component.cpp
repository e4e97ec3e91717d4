/*
 * Implements what components do through their owner and the engine: enabling, routines, timed
 * calls and calls by name. Routines and timed calls are kept by the engine and matched to a
 * component by pointer or id, so the stop and cancel methods filter the engine's lists.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

std::string Component::DebugName() const {
  return (owner_ ? owner_->name : std::string("<detached>")) + "/" + TypeName();
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is stored already; the callbacks wait for a component that is awake on an object that
  // is not inert.
  if (!owner_ || owner_->inert() || !awoken_) return;
  auto* engine = Engine::TryGet();
  if (!engine) return;
  if (on && owner_->activeInHierarchy() && !enabledCalled_) {
    // Set before the callback, so an OnEnable that disables the component again still gets its
    // OnDisable.
    enabledCalled_ = true;
    engine->Guard(this, "OnEnable", [&] { OnEnable(); });
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    engine->Guard(this, "OnDisable", [&] { OnDisable(); });
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineStatePtr Component::StartCoroutine(Routine routine, std::string name) {
  if (!owner_ || !owner_->activeInHierarchy())
    throw EngineError("Exception", "Coroutine '" + name + "' couldn't be started because the game object '" +
                                       (owner_ ? owner_->name : std::string()) + "' is inactive");
  auto state = std::make_shared<RoutineState>();
  state->name = std::move(name);
  state->owner = this;
  auto h = routine.Release();
  // An empty routine yields a state with nothing to step, and it is not registered.
  if (!h) return state;
  state->stack.push_back(h);
  auto& engine = Engine::Get();
  // The first step runs inside this call, up to the first wait.
  if (StepRoutine(*state)) engine.RegisterRoutine(state);
  return state;
}

void Component::StopCoroutine(const std::string& name) { Engine::Get().StopRoutines(this, &name); }

void Component::StopCoroutine(const RoutineStatePtr& routine) {
  if (routine && routine->owner == this) Engine::Get().StopRoutine(routine);
}

void Component::StopAllCoroutines() {
  if (auto* e = Engine::TryGet()) e->StopRoutines(this, nullptr);
}

void Component::Invoke(const std::string& method, float delay) { InvokeRepeating(method, delay, 0); }

void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
  auto& e = Engine::Get();
  // Stored as a due time: at time 10 with delay 2.5 it is 12.5. Invoke queues the same entry with
  // rate 0.
  e.timedCalls().push_back({Id(), method, e.time() + delay, rate});
}

void Component::CancelInvoke(const std::string& method) {
  auto& calls = Engine::Get().timedCalls();
  // An empty name cancels all of this component's timed calls.
  std::erase_if(calls, [&](const Engine::TimedCall& c) { return c.owner == Id() && (method.empty() || c.method == method); });
}

bool Component::IsInvoking(const std::string& method) const {
  for (auto& c : Engine::Get().timedCalls())
    if (c.owner == Id() && c.method == method) return true;
  return false;
}

bool Component::CallMethod(const std::string& name, const MethodArg& arg, ArgKind kind) {
  MethodTable table;
  Methods(table);
  const MethodEntry* m = table.Find(name);
  if (!m) return false;
  // A method declared with kind None accepts any argument, so a slider's float can call it, while
  // one declared Int refuses a Float.
  if (m->kind != kind && m->kind != ArgKind::None) return false;
  m->call(arg);
  return true;
}

}  // namespace engine
