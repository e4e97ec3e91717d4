#pragma once
// The engine: one per run. Owns the scenes, time, input, the routine
// scheduler and the host-message queue, and runs the frame loop
// (Engine::Frame, in one function, in its order).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/FrameIndex.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Run.h"
#include "engine/core/Scene.h"

namespace engine {

enum class ClockKind { Fixed, Wall };

// Steps that other modules add to the frame, in the order they run.
enum class FramePhase {
  Input,      // taps and drags reach the UI as it was drawn last frame
  Audio,      // sources advance, the listener mixes (before the per-frame steps read it)
  Animation,  // animators and tweens
  Particles,
  Render,     // cameras draw
  Record,     // recorders take the frame
};

struct HostMessage {
  std::string object;
  std::string method;
  std::string arg;
};

enum class KeyCode { Escape };

struct EngineSettings {
  ClockKind clock = ClockKind::Fixed;
  double fixedStep = 1.0 / 30.0;
  uint32_t seed = 0;
  // Scene files by build index (paths relative to the data root).
  std::vector<std::string> scenes;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  // Destroys every object of the active and persistent scenes at once, as
  // the engine's end does. Whoever owns systems the objects use (rendering,
  // sound) calls it before letting them go: objects let go of them as they end.
  void DestroyAllObjects();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();  // the live engine; throws if none
  static Engine* TryGet();

  // This engine's run: the one that was current when it started.
  Run& run() { return *run_; }

  // One frame, in order; see Engine.cpp.
  void Frame();
  // Frames until `seconds` of clock time have passed (fixed clock: exact count).
  void Advance(double seconds);

  // --- time ---
  float deltaTime() const { return static_cast<float>(deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const;
  float timeScale() const { return timeScale_; }
  // Takes effect from the next frame.
  void set_timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int64_t frameCount() const { return frameCount_; }
  ClockKind clock() const { return settings_.clock; }
  double fixedStep() const { return settings_.fixedStep; }

  // --- random (seedable) ---
  std::mt19937& rng() { return run_->random; }
  float RandomValue();                  // [0, 1]
  float RandomRange(float lo, float hi);  // [lo, hi]
  int RandomRange(int lo, int hiExclusive);
  Vec3 RandomInsideUnitSphere();
  void Seed(uint32_t seed) { run_->random.seed(seed); }

  // --- input ---
  void InjectKeyDown(KeyCode key);     // becomes "down" during the next frame
  bool GetKeyDown(KeyCode key) const;  // went down in this frame

  // --- scenes ---
  void LoadScene(int buildIndex);  // single load, at the start of the next frame
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
  Scene* activeScene() const { return active_.get(); }
  int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
  int sceneCount() const { return static_cast<int>(settings_.scenes.size()); }
  // Loads a scene file at once into a new active scene, replacing the current one
  // (used by single loads, and by tools that render one scene file).
  void ReplaceActiveScene(int buildIndex, const std::string& scenePath);
  Scene& persistentScene() { return *persistent_; }
  // Every root object: persistent ones first, then the active scene's.
  std::vector<GameObject*> Roots() const;

  // --- objects ---
  // Adds an object tree to the active scene (or under `parent`) and runs its
  // creation calls, parent first.
  GameObject* Place(std::unique_ptr<GameObject> tree, Transform* parent = nullptr);
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr, bool rect = false);
  // Placing a copy of `original` (a live object or an inert asset tree);
  // references inside the tree point at the copy.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                          bool worldPositionStays = false);
  void Destroy(Object* o);           // at the end of the frame
  void DestroyImmediate(Object* o);  // at once
  void DontDestroyOnLoad(GameObject* o);
  // Active object by name ("a/b" for a path from a root).
  GameObject* Find(const std::string& nameOrPath) const;
  // Any object (active or not) by path; used by the inspector.
  GameObject* FindAny(const std::string& nameOrPath) const;

  // --- host messages ---
  void SendHostMessage(HostMessage msg);  // dispatched at the start of the next frame
  // Set how a host message that can't be delivered is reported (default: engine log).
  std::function<void(const HostMessage&, const std::string& why)> onUndeliverable;

  // --- async operations ---
  void Track(std::shared_ptr<AsyncOperation> op);

  // --- the frame's participants ---
  // Rebuilt first if the tree changed, unless a walk over it is under way
  // (what changed then waits for the next walk).
  const FrameIndex& Index();
  // Calls `f` with each member of `part` that is live, enabled and on an
  // active object, in hierarchy order. Members destroyed at once or
  // deactivated during the walk are skipped; what is added waits.
  template <class F>
  void ForEachIn(FramePart part, F&& f);
  // Held by a walk over Index() that calls out to components: keeps the index
  // in place meanwhile. `destroyEpoch()` changes when anything was destroyed
  // at once, so such a walk knows to look its members up again.
  struct IndexWalk {
    explicit IndexWalk(Engine& e) : engine(e) { ++engine.walking_; }
    ~IndexWalk() { --engine.walking_; }
    IndexWalk(const IndexWalk&) = delete;
    IndexWalk& operator=(const IndexWalk&) = delete;
    Engine& engine;
  };
  uint64_t destroyEpoch() const { return destroyEpoch_; }

  // --- per-frame systems added by modules ---
  using System = std::function<void()>;
  int AddSystem(FramePhase phase, System step);
  void RemoveSystem(int token);

  // --- internals used by components ---
  void RegisterRoutine(const RoutineStatePtr& r);
  void StopRoutines(Component* owner, const std::string* name);
  void StopRoutine(const RoutineStatePtr& r);
  struct TimedCall {
    ObjectId owner;
    std::string method;
    double next;
    float rate;  // <= 0: once
  };
  std::vector<TimedCall>& timedCalls() { return timedCalls_; }

  // Creation calls for a freshly placed or re-activated tree (Awake the first
  // time, then OnEnable), parent first; inactive branches are skipped.
  void Activate(GameObject& root);
  // OnDisable for the tree, and its routines end.
  void Deactivate(GameObject& root);
  void NoteActivationChange() {
    ++activationEpoch_;
    ++structureEpoch_;
  }
  // The tree's shape or order changed: the next frame walks it afresh.
  void NoteStructureChange() { ++structureEpoch_; }
  // Moves `child` under `newParent` (nullptr: a root of its scene).
  void Reparent(GameObject& child, GameObject* newParent);
  // Runs a component call inside the engine's guard: a failure is logged with
  // the object and component named, and the frame goes on.
  template <class F>
  void Guard(Component* c, const char* call, F&& f);
  static void LogFailure(const Component* c, const char* call, const std::exception_ptr& e);

 private:
  void DispatchHostMessages();
  void ProcessSceneLoads();
  void PollOperations();
  void StartPending();
  void RunUpdates(bool late);
  void StepRoutines();
  void StepTimedCalls();
  void RunSystems(FramePhase phase);
  void FlushDestroyed();
  void DestroyNow(GameObject* o);
  void DestroyComponentNow(Component* c);
  void TearDown(GameObject& o);
  void RebuildIndex();
  std::unique_ptr<GameObject> Detach(GameObject* o);
  GameObject* FindObject(const std::string& nameOrPath, bool activeOnly) const;
  static void SetScene(GameObject& o, Scene* s);

  EngineSettings settings_;
  std::unique_ptr<Run> run_;  // ended after the scenes, so teardown still sees it
  double deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
  double wallStart_ = 0, lastWall_ = 0;
  bool keyPending_ = false, keyDown_ = false;

  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  int pendingSingleLoad_ = -1;
  std::vector<std::shared_ptr<SceneLoadOperation>> sceneLoads_;

  std::deque<HostMessage> messages_;
  std::vector<std::shared_ptr<AsyncOperation>> operations_;
  std::vector<RoutineStatePtr> routines_;
  std::vector<TimedCall> timedCalls_;
  std::vector<ObjectId> destroyQueue_;
  uint64_t destroyEpoch_ = 0;     // bumped by every immediate destruction
  uint64_t activationEpoch_ = 0;  // bumped by every change of an active flag
  uint64_t structureEpoch_ = 0;  // bumped by every change of the tree's shape or order
  uint64_t indexEpoch_ = ~0ull;
  FrameIndex index_;
  int walking_ = 0;
  std::vector<ObjectId> pendingStart_;
  struct SystemEntry {
    int token;
    FramePhase phase;
    System step;
  };
  std::vector<SystemEntry> systems_;
  int nextSystem_ = 1;
};

template <class F>
void Engine::Guard(Component* c, const char* call, F&& f) {
  try {
    f();
  } catch (...) {
    LogFailure(c, call, std::current_exception());
  }
}

template <class F>
void Engine::ForEachIn(FramePart part, F&& f) {
  const auto& members = Index().Of(part);
  IndexWalk walk(*this);
  const uint64_t destroyed = destroyEpoch_, activated = activationEpoch_;
  const size_t n = members.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = members[i].component;
    if (destroyed != destroyEpoch_ && objectdb::Find(members[i].id) != c) continue;
    if (c->destroying_ || !c->enabled_) continue;
    if (activated != activationEpoch_ && !c->owner_->activeInHierarchy()) continue;
    f(c);
  }
}

// Short static forms for component code.
namespace Time {
inline float deltaTime() { return Engine::Get().deltaTime(); }
inline float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
inline float time() { return static_cast<float>(Engine::Get().time()); }
inline float timeScale() { return Engine::Get().timeScale(); }
inline void set_timeScale(float s) { Engine::Get().set_timeScale(s); }
}  // namespace Time

}  // namespace engine
