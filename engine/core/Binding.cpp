/*
 * Runs the method calls stored in event bindings, then the listeners added at run time. Each
 * stored call resolves its target, chooses its argument and tries the target's components in order
 * until one accepts the method. Exceptions are caught and logged per call, so one failure does not
 * stop the rest.
 */
#include "engine/core/Binding.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

ArgKind KindOf(BindingArg a) {
  switch (a) {
    case BindingArg::Int: return ArgKind::Int;
    case BindingArg::Float: return ArgKind::Float;
    case BindingArg::String: return ArgKind::String;
    case BindingArg::Bool: return ArgKind::Bool;
    case BindingArg::Object: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

void Guarded(Component* c, const std::string& what, const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    Engine::LogFailure(c, what.c_str(), std::current_exception());
  }
}

}  // namespace

bool InvokeBoundCall(const BoundCall& call, const MethodArg* dynamicArg, ArgKind dynamicKind) {
  Object* target = call.target.Get();
  if (!target) return false;
  MethodArg arg;
  ArgKind kind = KindOf(call.arg);
  // A Dynamic call without an event value falls through with kind None, since KindOf has no case
  // for it.
  if (call.arg == BindingArg::Dynamic && dynamicArg) {
    arg = *dynamicArg;
    kind = dynamicKind;
  } else {
    arg.i = call.intArg;
    arg.f = call.floatArg;
    arg.s = call.stringArg;
    arg.b = call.boolArg;
    arg.object = call.objectArg.Get();
  }
  std::vector<Component*> candidates;
  // A component target is tried alone; a GameObject offers all its components.
  if (auto* c = dynamic_cast<Component*>(target)) candidates.push_back(c);
  else if (auto* g = dynamic_cast<GameObject*>(target))
    for (auto& c : g->components()) candidates.push_back(c.get());
  for (auto* c : candidates) {
    bool found = false;
    Guarded(c, call.method, [&] { found = c->CallMethod(call.method, arg, kind); });
    if (found) return true;
  }
  Log::Write("Bound method '" + call.method + "' not found on " + target->DebugName());
  return false;
}

void EventBinding::Invoke() const {
  for (auto& c : calls) InvokeBoundCall(c, nullptr, ArgKind::None);
  // Copied so that a listener may add or remove listeners while the loop runs.
  auto listeners = listeners_;
  for (auto& l : listeners) Guarded(nullptr, "listener", l);
}

void FloatEventBinding::Invoke(float value) const {
  MethodArg a;
  // Only the float is filled in, matching the kind passed below.
  a.f = value;
  for (auto& c : calls) InvokeBoundCall(c, &a, ArgKind::Float);
  auto listeners = listeners_;
  for (auto& l : listeners) Guarded(nullptr, "listener", [&] { l(value); });
}

}  // namespace engine
