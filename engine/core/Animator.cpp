/*
 * Runs each animator as a state machine over its controller's data. Enabling loads the parameter
 * defaults and enters the default state; after that each Step takes at most one transition,
 * advances the state's time and hands it to the one sampler shared by all animators. SetBool only
 * stores a value, which the next Step compares with the transitions, while Play switches state at
 * once.
 */
#include "engine/core/Animator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace engine {
namespace {
Animator::ClipSampler& Sampler() {
  static Animator::ClipSampler sampler;
  return sampler;
}
}  // namespace

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::SetClipSampler(ClipSampler sampler) { Sampler() = std::move(sampler); }

void Animator::OnEnable() {
  params_.clear();
  if (controller) {
    for (auto& p : controller->parameters) params_[p.name] = p.defaultValue;
    Enter(controller->defaultState);
  }
}

void Animator::Enter(const std::string& state) {
  state_ = state;
  stateTime_ = 0;
  // Sampling at time 0 here shows the new state's first pose without waiting for the next Step.
  if (auto& sampler = Sampler(); sampler && controller)
    if (auto* s = controller->FindState(state); s && !s->clip.empty()) sampler(*this, *s, 0);
}

void Animator::Play(const std::string& state) {
  if (!controller || !controller->FindState(state)) {
    LogOnce("Animator.GotoState: State could not be found: " + state + " (" + DebugName() + ")");
    return;
  }
  Enter(state);
}

void Animator::SetBool(const std::string& parameter, bool value) {
  auto it = params_.find(parameter);
  if (it == params_.end()) {
    LogOnce("Parameter '" + parameter + "' does not exist. (" + DebugName() + ")");
    return;
  }
  it->second = value;
}

bool Animator::GetBool(const std::string& parameter) const {
  auto it = params_.find(parameter);
  return it != params_.end() && it->second;
}

void Animator::LogOnce(const std::string& text) {
  if (logged_.insert(text).second) Log::Write(text);
}

void Animator::Step(float dt) {
  if (!controller) return;
  // A transition whose parameter holds its value moves to the target state.
  for (auto& t : controller->transitions) {
    if (!t.from.empty() && t.from != "Any" && t.from != state_) continue;
    // Without this skip, a parameter that keeps its value would restart the state on every step.
    if (t.to == state_) continue;
    auto it = params_.find(t.parameter);
    if (it == params_.end() || it->second != t.value) continue;
    // List order is priority: the first match with a known target wins, and one naming an unknown
    // state is passed over.
    if (controller->FindState(t.to)) {
      Enter(t.to);
      break;
    }
  }
  const AnimatorState* s = controller->FindState(state_);
  if (!s) return;
  // A state entered above also advances in this step: dt 0.1 at speed 2 samples it at 0.2.
  stateTime_ += dt * s->speed;
  if (auto& sampler = Sampler(); sampler && !s->clip.empty()) sampler(*this, *s, stateTime_);
}

void Animator::StepAll() {
  auto& e = Engine::Get();
  e.ForEachIn(FramePart::Animate, [&e](Component* c) {
    auto* a = static_cast<Animator*>(c);
    float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? e.unscaledDeltaTime() : e.deltaTime();
    e.Guard(a, "Animator", [&] { a->Step(dt); });
  });
}

void RegisterAnimatorAssets() { TypeRegistry::RegisterRecord<AnimatorController>(); }

}  // namespace engine
