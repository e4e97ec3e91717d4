/*
 * Runs all tweens from one shared store that `StepAll` advances. `Start` adds a `State` and
 * returns a handle that holds just its id; each step then takes the state through its delay, the
 * reading of its start value and the eased writes, until `Finish` removes it. Targets are kept as
 * object ids and looked up when needed, so a tween does not keep its component alive and ends
 * without its callback once that is gone. Nothing here locks, so the calls belong on one thread.
 */
#include "engine/anim/Tweens.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/FloatField.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

struct Tweens::State {
  uint64_t id = 0;
  ObjectId target = 0;
  Kind kind = Kind::Number;
  std::string field;
  // `from` is read when the tween first moves, not when it is created. A number tween uses only
  // the x parts.
  Vec3 from, to;
  float duration = 0;
  float delay = 0;
  // Counts time after the delay only.
  float elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool started = false;
  std::function<void()> onComplete;
};

namespace {
struct Store {
  // Held by pointer, so a state keeps its address while others are added or erased.
  std::vector<std::unique_ptr<Tweens::State>> running;  // in start order
  // Ids start at 1 and are not reused, so the id 0 of a default handle matches no tween.
  uint64_t next = 1;
};
Store& S() {
  static Store s;
  return s;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

Tweens::State* Tweens::Find(uint64_t id) {
  for (auto& s : S().running)
    if (s->id == id) return s.get();
  return nullptr;
}

Tween Tweens::Start(Component& target, Kind kind, const std::string& field, Vec3 to, float duration) {
  auto& store = S();
  // Same target, same property: the newer tween wins.
  std::erase_if(store.running, [&](const std::unique_ptr<State>& s) {
    return s->target == target.Id() && s->kind == kind && s->field == field;
  });
  auto s = std::make_unique<State>();
  s->id = store.next++;
  s->target = target.Id();
  s->kind = kind;
  s->field = field;
  s->to = to;
  // A negative duration counts as 0, which finishes on the first step after the delay, before the
  // division by the duration is reached.
  s->duration = std::max(0.0f, duration);
  store.running.push_back(std::move(s));
  return Tween(store.running.back()->id);
}

Tween Tweens::LocalMove(Transform& target, Vec3 to, float duration) {
  return Start(target, Kind::Position, "localPosition", to, duration);
}

Tween Tweens::Scale(Transform& target, Vec3 to, float duration) {
  return Start(target, Kind::Scale, "localScale", to, duration);
}

Tween Tweens::Float(Component& target, const std::string& field, float to, float duration) {
  // Checked up front because `Write` ignores the result of `FloatField::Set`, so a wrong name
  // would otherwise pass unnoticed on every step.
  if (!FloatField::Get(target, field))
    throw ArgumentError(std::string("tween: ") + target.TypeName() + " on '" + target.DebugName() +
                        "' has no number '" + field + "'");
  return Start(target, Kind::Number, field, {to, 0, 0}, duration);
}

int Tweens::Kill(Component& target, bool complete) {
  // The ids are copied first: `Finish` erases from the list, and a completion callback may start
  // or kill further tweens.
  std::vector<uint64_t> ids;
  for (auto& s : S().running)
    if (s->target == target.Id()) ids.push_back(s->id);
  for (uint64_t id : ids) Finish(id, complete);
  return static_cast<int>(ids.size());
}

int Tweens::ActiveCount() { return static_cast<int>(S().running.size()); }

// Drops every tween where it stands, with no end values written and no callbacks called.
void Tweens::Clear() { S().running.clear(); }

// False means the target no longer exists as a component. The casts below rely on `LocalMove` and
// `Scale` accepting only a `Transform` for their kinds.
bool Tweens::Write(State& s, float t) {
  Object* o = objectdb::Find(s.target);
  auto* c = dynamic_cast<Component*>(o);
  if (!c) return false;
  const Vec3 v = Lerp(s.from, s.to, t);
  switch (s.kind) {
    case Kind::Position:
      static_cast<Transform*>(c)->localPosition = v;
      break;
    case Kind::Scale:
      static_cast<Transform*>(c)->localScale = v;
      break;
    case Kind::Number:
      FloatField::Set(*c, s.field, v.x);
      break;
  }
  return true;
}

void Tweens::Finish(uint64_t id, bool complete) {
  auto& running = S().running;
  auto it = std::find_if(running.begin(), running.end(), [&](auto& s) { return s->id == id; });
  if (it == running.end()) return;
  // The state leaves the list before the last write and the callback, so the callback finds this
  // tween inactive and can start another on the same property. The local pointer keeps the state
  // and its callback alive until the return.
  std::unique_ptr<State> s = std::move(*it);
  running.erase(it);
  if (!complete) return;
  if (!s->started) {
    if (auto* c = dynamic_cast<Component*>(objectdb::Find(s->target))) s->from = Read(*c, *s);
  }
  if (!Write(*s, 1)) return;
  if (s->onComplete) {
    auto* c = dynamic_cast<Component*>(objectdb::Find(s->target));
    if (auto* e = Engine::TryGet()) e->Guard(c, "tween completion", s->onComplete);
    else s->onComplete();
  }
}

Vec3 Tweens::Read(Component& c, const State& s) {
  switch (s.kind) {
    case Kind::Position:
      return static_cast<Transform&>(c).localPosition;
    case Kind::Scale:
      return static_cast<Transform&>(c).localScale;
    case Kind::Number:
      return {FloatField::Get(c, s.field).value_or(0), 0, 0};
  }
  return {};
}

void Tweens::StepAll() {
  Engine& e = Engine::Get();
  // Tweens started by a completion callback begin with the next step.
  std::vector<uint64_t> ids;
  for (auto& s : S().running) ids.push_back(s->id);
  for (uint64_t id : ids) {
    State* s = Find(id);
    if (!s) continue;  // replaced or killed by an earlier callback
    auto* c = dynamic_cast<Component*>(objectdb::Find(s->target));
    if (!c) {
      Finish(id, false);
      continue;
    }
    float dt = s->unscaled ? e.unscaledDeltaTime() : e.deltaTime();
    // The delay takes only its share of a step: with 0.1 left and a step of 0.25, the tween still
    // moves by 0.15 in this step.
    if (s->delay > 0) {
      const float used = std::min(dt, s->delay);
      s->delay -= used;
      dt -= used;
      if (s->delay > 0) continue;
    }
    // Reading the start value this late lets the tween begin from wherever the target stands after
    // the delay.
    if (!s->started) {
      s->from = Read(*c, *s);
      s->started = true;
    }
    s->elapsed += dt;
    if (s->elapsed >= s->duration) {
      Finish(id, true);
      continue;
    }
    // Halfway through, the default ease gives 0.5 * (2 - 0.5) = 0.75, so three quarters of the way
    // is covered.
    Write(*s, Evaluate(s->ease, s->elapsed / s->duration));
  }
}

// --- handle ---

Tween& Tween::SetEase(Ease ease) {
  if (auto* s = Tweens::Find(id_)) s->ease = ease;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto* s = Tweens::Find(id_)) s->unscaled = unscaledTime;
  return *this;
}

// On a tween that already moves this acts as a pause: the elapsed time and the start value are
// kept and the motion resumes from there.
Tween& Tween::SetDelay(float seconds) {
  if (auto* s = Tweens::Find(id_)) s->delay = std::max(0.0f, seconds);
  return *this;
}

// There is room for one callback, so a second call replaces the first.
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* s = Tweens::Find(id_)) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) { Tweens::Finish(id_, complete); }

bool Tween::IsActive() const { return Tweens::Find(id_) != nullptr; }

}  // namespace engine
