#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {

Engine* gEngine = nullptr;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}


}  // namespace

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)), rng_(settings_.seed) {
  if (gEngine) throw EngineError("InvalidOperationException", "an engine is already running");
  gEngine = this;
  persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(-1, "Untitled");
  wallStart_ = lastWall_ = WallSeconds();
}

Engine::~Engine() {
  // Objects see a live engine while they are torn down.
  for (auto* scene : {active_.get(), persistent_.get()}) {
    if (!scene) continue;
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
  }
  routines_.clear();
  gEngine = nullptr;
}

Engine& Engine::Get() {
  if (!gEngine) throw EngineError("InvalidOperationException", "no engine is running");
  return *gEngine;
}

Engine* Engine::TryGet() { return gEngine; }

double Engine::realtimeSinceStartup() const {
  return settings_.clock == ClockKind::Wall ? WallSeconds() - wallStart_ : unscaledTime_;
}

// One frame. The order is the contract every component relies on:
void Engine::Frame() {
  // 1. Time. The scale written during the previous frame applies from here.
  if (settings_.clock == ClockKind::Fixed) {
    unscaledDeltaTime_ = settings_.fixedStep;
  } else {
    double now = WallSeconds();
    unscaledDeltaTime_ = std::min(now - lastWall_, 1.0 / 3.0);  // a stall is not a leap
    lastWall_ = now;
  }
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;
  ++frameCount_;

  // 2. Input: keys injected since the last frame went down in this one.
  keyDown_ = keyPending_;
  keyPending_ = false;

  // 3. Scene loads: held loads whose activation is now allowed, and single
  //    loads requested last frame, replace the scene before anything runs.
  ProcessSceneLoads();

  // 4. Asynchronous operations advance, so routines below see them done.
  PollOperations();

  // 5. Host messages queued since the last frame, on this (the main) thread.
  DispatchHostMessages();

  // 6. Audio advances before the per-frame steps read the spectrum.
  RunSystems(FramePhase::Audio);

  // 7. Start for components that have not had their first frame.
  StartPending();

  // 8. Per-frame steps.
  RunUpdates(false);

  // 9. Routines whose waits are over, then timed calls.
  StepRoutines();
  StepTimedCalls();

  // 10. Late steps (followers of what moved in Update).
  RunUpdates(true);

  // 11. Animation and tweens, then particles, with this frame's values.
  RunSystems(FramePhase::Animation);
  RunSystems(FramePhase::Particles);

  // 12. Cameras draw, then recorders take the frame.
  RunSystems(FramePhase::Render);
  RunSystems(FramePhase::Record);

  // 13. Deferred destruction last: anything processed earlier in the frame
  //     may still expect the object to be there.
  FlushDestroyed();
}

void Engine::Advance(double seconds) {
  if (settings_.clock == ClockKind::Fixed) {
    auto frames = static_cast<int64_t>(std::llround(seconds / settings_.fixedStep));
    for (int64_t i = 0; i < frames; ++i) Frame();
  } else {
    double end = WallSeconds() + seconds;
    while (WallSeconds() < end) Frame();
  }
}

// --- random ---

float Engine::RandomValue() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

float Engine::RandomRange(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  return lo + (hi - lo) * RandomValue();
}

int Engine::RandomRange(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(rng_);
}

Vec3 Engine::RandomInsideUnitSphere() {
  for (;;) {
    Vec3 p{RandomRange(-1.0f, 1.0f), RandomRange(-1.0f, 1.0f), RandomRange(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

// --- input ---

void Engine::InjectKeyDown(KeyCode) { keyPending_ = true; }
bool Engine::GetKeyDown(KeyCode) const { return keyDown_; }

// --- scenes ---

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount())
    throw ArgumentError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
  pendingSingleLoad_ = buildIndex;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount())
    throw ArgumentError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
  auto op = std::make_shared<SceneLoadOperation>(buildIndex);
  sceneLoads_.push_back(op);
  return op;
}

void SceneLoadOperation::Poll() { SetProgress(allowSceneActivation ? 1.0f : 0.9f); }

void Engine::ProcessSceneLoads() {
  // A held load stays at 0.9 until allowed; then it replaces the scene.
  auto loads = sceneLoads_;
  for (auto& op : loads) {
    op->Poll();
    if (!op->allowSceneActivation || op->activated_) continue;
    op->activated_ = true;
    std::erase(sceneLoads_, op);
    ReplaceActiveScene(op->buildIndex(), settings_.scenes[op->buildIndex()]);
    op->Complete();
  }
  if (pendingSingleLoad_ >= 0) {
    int index = pendingSingleLoad_;
    pendingSingleLoad_ = -1;
    ReplaceActiveScene(index, settings_.scenes[index]);
  }
}

void Engine::ReplaceActiveScene(int buildIndex, const std::string& scenePath) {
  SceneDocument doc = LoadSceneFile(AssetDb::FullPath(scenePath));
  for (auto& w : doc.warnings) Log::Write(w);
  while (!active_->roots_.empty()) DestroyNow(active_->roots_.back().get());
  NoteStructureChange();
  active_ = std::make_unique<Scene>(buildIndex, doc.name);
  std::vector<GameObject*> placed;
  for (auto& root : doc.roots) {
    SetScene(*root, active_.get());
    placed.push_back(active_->AddRoot(std::move(root)));
  }
  // Creation calls after the whole scene exists, so Awake can find its peers.
  std::vector<ObjectId> ids;
  for (auto* p : placed) ids.push_back(p->Id());
  for (auto id : ids)
    if (auto* o = dynamic_cast<GameObject*>(objectdb::Find(id))) Activate(*o);
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> out;
  for (auto* s : {persistent_.get(), active_.get()})
    for (auto& r : s->roots_) out.push_back(r.get());
  return out;
}

// --- objects ---

GameObject* Engine::Place(std::unique_ptr<GameObject> tree, Transform* parent) {
  NoteStructureChange();
  GameObject* raw = tree.get();
  Scene* scene = parent ? parent->gameObject().scene() : active_.get();
  if (!scene) scene = active_.get();
  raw->Walk([](GameObject& g) { g.inert_ = false; });
  SetScene(*raw, scene);
  if (parent) {
    raw->parent_ = &parent->gameObject();
    parent->gameObject().children_.push_back(std::move(tree));
  } else {
    scene->AddRoot(std::move(tree));
  }
  Activate(*raw);
  return raw;
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent, bool rect) {
  return Place(std::make_unique<GameObject>(name, rect), parent);
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  auto copy = CopyTree(original);
  if (worldPositionStays && parent) {
    // Keep the original's world placement under the new parent.
    GameObject* placed = Place(std::move(copy), nullptr);
    placed->transform().SetParent(parent, true);
    return placed;
  }
  return Place(std::move(copy), parent);
}

void Engine::Destroy(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (g->inert_ && !g->scene_) return;  // asset trees are not destroyed by scenes
    g->destroying_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) return;
    c->destroying_ = true;
  }
  destroyQueue_.push_back(o->Id());
}

void Engine::DestroyImmediate(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(g);
  else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
}

void Engine::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  GameObject* root = o;
  while (root->parent_) root = root->parent_;
  root->Walk([](GameObject& g) { g.persistent_ = true; });
  if (root->scene_ == persistent_.get()) return;
  NoteStructureChange();
  if (root->scene_ == active_.get()) {
    auto owned = active_->TakeRoot(root);
    SetScene(*root, persistent_.get());
    persistent_->AddRoot(std::move(owned));
  }
}


// "a/b/c" goes from a root named "a"; a bare name is searched depth first.
// Find wants the object (and, for a path, its root) active and not being
// destroyed; FindAny takes what it finds.
GameObject* Engine::FindObject(const std::string& nameOrPath, bool activeOnly) const {
  auto usable = [activeOnly](const GameObject& g) {
    return !activeOnly || (g.activeInHierarchy() && !g.destroying_);
  };
  auto roots = Roots();
  if (auto slash = nameOrPath.find('/'); slash != std::string::npos) {
    std::string first = nameOrPath.substr(0, slash);
    for (auto* r : roots)
      if (r->name == first && (!activeOnly || r->activeInHierarchy()))
        if (auto* t = r->transform().Find(nameOrPath.substr(slash + 1)); t && usable(t->gameObject()))
          return &t->gameObject();
    return nullptr;
  }
  GameObject* found = nullptr;
  for (auto* r : roots) {
    r->Walk([&](GameObject& g) {
      if (!found && g.name == nameOrPath && usable(g)) found = &g;
    });
    if (found) break;
  }
  return found;
}

GameObject* Engine::Find(const std::string& nameOrPath) const { return FindObject(nameOrPath, true); }
GameObject* Engine::FindAny(const std::string& nameOrPath) const { return FindObject(nameOrPath, false); }

void Engine::Reparent(GameObject& child, GameObject* newParent) {
  if (newParent == child.parent_) return;
  NoteStructureChange();
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == &child) throw ArgumentError("cannot make an object a child of its own descendant");
  auto owned = Detach(&child);
  if (newParent) {
    child.parent_ = newParent;
    SetScene(child, newParent->scene_);
    newParent->children_.push_back(std::move(owned));
  } else {
    Scene* s = child.scene_ ? child.scene_ : active_.get();
    s->AddRoot(std::move(owned));
  }
}

std::unique_ptr<GameObject> Engine::Detach(GameObject* o) {
  NoteStructureChange();
  std::unique_ptr<GameObject> owned;
  if (o->parent_) {
    auto& list = o->parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == o) {
        owned = std::move(*it);
        list.erase(it);
        break;
      }
    o->parent_ = nullptr;
  } else if (o->scene_) {
    owned = o->scene_->TakeRoot(o);
  }
  return owned;
}

// --- lifecycle ---

void Engine::LogFailure(const Component* c, const char* call, const std::exception_ptr& e) {
  FailureInfo info = Describe(e);
  std::string who = c ? c->DebugName() : std::string("<engine>");
  Log::Write(who + " " + call + ": " + info.Description());
}

void Engine::Activate(GameObject& root) {
  // Ids, not pointers: an Awake may destroy its own object at once (the
  // singleton rule), and the walk must not touch it afterwards.
  std::vector<ObjectId> objects;
  root.Walk([&](GameObject& g) { objects.push_back(g.Id()); });
  for (ObjectId oid : objects) {
    auto* g = dynamic_cast<GameObject*>(objectdb::Find(oid));
    if (!g || g->destroying_ || !g->activeInHierarchy() || !g->scene_) continue;
    std::vector<ObjectId> comps;
    for (auto& c : g->components_) comps.push_back(c->Id());
    for (ObjectId cid : comps) {
      auto* c = dynamic_cast<Component*>(objectdb::Find(cid));
      if (!c || c->destroying_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        pendingStart_.push_back(cid);
        Guard(c, "Awake", [&] { c->Awake(); });
      }
      c = dynamic_cast<Component*>(objectdb::Find(cid));
      if (!c || c->destroying_ || !c->owner_->activeInHierarchy()) continue;
      if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
      }
    }
  }
}

void Engine::Deactivate(GameObject& root) {
  std::vector<Component*> comps;
  root.Walk([&](GameObject& g) {
    for (auto& c : g.components_) comps.push_back(c.get());
  });
  for (auto* c : comps) {
    StopRoutines(c, nullptr);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
}

// Components of active objects in hierarchy order; inactive branches are
// skipped whole. With `updatesOnly`, only those that take per-frame steps.
static void CollectActive(const GameObject& g, std::vector<Component*>& out, bool updatesOnly) {
  for (auto& c : g.components()) {
    if (updatesOnly && !c->WantsUpdate()) continue;
    out.push_back(c.get());
  }
  for (auto& ch : g.children())
    if (ch->activeSelf()) CollectActive(*ch, out, updatesOnly);
}

void Engine::CollectComponents(std::vector<Component*>& out, bool updatesOnly) const {
  for (auto* s : {persistent_.get(), active_.get()})
    for (auto& r : s->roots_)
      if (r->active_ && !r->destroying_) CollectActive(*r, out, updatesOnly);
}

// Walks the components of active objects that take per-frame steps, in
// hierarchy order. The list is rebuilt only when the tree changed since the
// last walk (objects placed, moved, destroyed, (de)activated, components
// added), so a steady scene costs one pass over a flat array. Anything
// destroyed at once or deactivated during the walk is skipped; what is added
// waits for the next walk. The checks cost nothing while nothing changes.
template <class F>
void Engine::ForEachUpdater(F&& f) {
  if (updatersEpoch_ != structureEpoch_) {
    updaters_.clear();
    CollectComponents(updaters_, true);
    updaterIds_.clear();
    updaterIds_.reserve(updaters_.size());
    for (auto* c : updaters_) updaterIds_.push_back(c->Id());
    updatersEpoch_ = structureEpoch_;
  }
  const uint64_t destroyed = destroyEpoch_, activated = activationEpoch_;
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (destroyed != destroyEpoch_ && objectdb::Find(updaterIds_[i]) != c) continue;
    if (c->destroying_ || !c->enabled_) continue;
    if (activated != activationEpoch_ && !c->owner_->activeInHierarchy()) continue;
    f(c);
  }
}

// Start goes to components awoken since the last frame (in the order they
// woke); one still disabled or inactive waits in the list for its turn.
void Engine::StartPending() {
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (ObjectId id : pending) {
    auto* c = dynamic_cast<Component*>(objectdb::Find(id));
    if (!c || c->started_ || c->destroying_) continue;
    if (!c->enabled_ || !c->owner_->activeInHierarchy() || !c->owner_->scene_) {
      pendingStart_.push_back(id);
      continue;
    }
    c->started_ = true;
    Guard(c, "Start", [&] { c->Start(); });
  }
}

void Engine::RunUpdates(bool late) {
  ForEachUpdater([this, late](Component* c) {
    if (!c->started_) return;
    if (late) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    else Guard(c, "Update", [&] { c->Update(); });
  });
}

// --- routines and timed calls ---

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
    if (call.next > time_ + 1e-6) continue;
    auto* c = dynamic_cast<Component*>(objectdb::Find(call.owner));
    // Reschedule or drop before calling: the call may cancel or add invokes.
    for (auto it = timedCalls_.begin(); it != timedCalls_.end(); ++it)
      if (it->owner == call.owner && it->method == call.method && it->next == call.next) {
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

// --- host messages and operations ---

void Engine::SendHostMessage(HostMessage msg) { messages_.push_back(std::move(msg)); }

void Engine::DispatchHostMessages() {
  auto pending = std::move(messages_);
  messages_.clear();
  for (auto& m : pending) {
    GameObject* target = Find(m.object);
    auto report = [&](const std::string& why) {
      if (onUndeliverable) onUndeliverable(m, why);
      else Log::Write("Host message " + m.object + "." + m.method + " not delivered: " + why);
    };
    if (!target) {
      report("no active object named '" + m.object + "'");
      continue;
    }
    bool delivered = false;
    std::vector<ObjectId> comps;
    for (auto& c : target->components()) comps.push_back(c->Id());
    for (ObjectId id : comps) {
      auto* c = dynamic_cast<Component*>(objectdb::Find(id));
      if (!c || c->destroying_) continue;
      MethodTable table;
      c->Methods(table);
      const MethodEntry* e = table.Find(m.method);
      if (!e || !e->host) continue;
      delivered = true;
      MethodArg arg;
      arg.s = m.arg;
      Guard(c, m.method.c_str(), [&] { e->call(arg); });
    }
    if (!delivered) report("no component of '" + m.object + "' takes the message '" + m.method + "'");
  }
}

void Engine::Track(std::shared_ptr<AsyncOperation> op) {
  if (op && !op->isDone()) operations_.push_back(std::move(op));
}

void Engine::PollOperations() {
  auto ops = operations_;
  for (auto& op : ops) {
    try {
      op->Poll();
    } catch (...) {
      LogFailure(nullptr, "async operation", std::current_exception());
    }
  }
  std::erase_if(operations_, [](const std::shared_ptr<AsyncOperation>& op) { return op->isDone(); });
}

// --- systems ---

int Engine::AddSystem(FramePhase phase, System step) {
  int token = nextSystem_++;
  systems_.push_back({token, phase, std::move(step)});
  return token;
}

void Engine::RemoveSystem(int token) {
  std::erase_if(systems_, [&](const SystemEntry& e) { return e.token == token; });
}

void Engine::RunSystems(FramePhase phase) {
  auto systems = systems_;
  for (auto& s : systems) {
    if (s.phase != phase) continue;
    try {
      s.step();
    } catch (...) {
      LogFailure(nullptr, "frame system", std::current_exception());
    }
  }
}

// --- destruction ---

void Engine::FlushDestroyed() {
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (ObjectId id : queue) {
    Object* o = objectdb::Find(id);
    if (!o) continue;
    if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(g);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
  }
}

void Engine::TearDown(GameObject& o) {
  std::vector<Component*> comps;
  o.Walk([&](GameObject& g) {
    g.destroying_ = true;
    for (auto& c : g.components_) comps.push_back(c.get());
  });
  // One pass over the routines and timed calls for the whole tree, not one
  // per component: tearing down a large scene stays linear.
  std::unordered_set<const Component*> dying(comps.begin(), comps.end());
  std::unordered_set<ObjectId> dyingIds;
  for (auto* c : comps) {
    c->destroying_ = true;
    dyingIds.insert(c->Id());
  }
  for (auto& r : routines_)
    if (!r->stopped && dying.count(r->owner)) StopRoutine(r);
  std::erase_if(timedCalls_, [&](const TimedCall& t) { return dyingIds.count(t.owner) > 0; });
  for (auto* c : comps) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  for (auto* c : comps)
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
}

void Engine::DestroyNow(GameObject* o) {
  if (!o) return;
  ++destroyEpoch_;
  ObjectId id = o->Id();
  if (!o->inert_ || o->scene_) TearDown(*o);
  if (!objectdb::Find(id)) return;  // an OnDestroy destroyed it already
  auto owned = Detach(o);
  owned.reset();
}

void Engine::DestroyComponentNow(Component* c) {
  if (!c || dynamic_cast<Transform*>(c)) return;
  ++destroyEpoch_;
  NoteStructureChange();
  c->destroying_ = true;
  StopRoutines(c, nullptr);
  std::erase_if(timedCalls_, [&](const TimedCall& t) { return t.owner == c->Id(); });
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  GameObject* g = c->owner_;
  if (!g) return;
  auto& list = g->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);
      break;
    }
}

void Engine::SetScene(GameObject& o, Scene* s) {
  o.Walk([&](GameObject& g) { g.scene_ = s; });
}

// --- Scene ---

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  raw->parent_ = nullptr;
  raw->Walk([&](GameObject& g) { g.scene_ = this; });
  roots_.push_back(std::move(root));
  return raw;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == root) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  return nullptr;
}

}  // namespace engine
