#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

Engine* gEngine = nullptr;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
  if (gEngine) throw EngineError("InvalidOperationException", "an engine is already running");
  gEngine = this;
  run_ = Run::TakeNext();
  run_->random.seed(settings_.seed);
  Run::SetCurrent(run_.get());
  persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(-1, "Untitled");
  wallStart_ = lastWall_ = WallSeconds();
}

Engine::~Engine() {
  // Objects see a live engine while they are torn down.
  DestroyAllObjects();
  routines_.clear();
  persistent_.reset();
  active_.reset();
  Run::SetCurrent(nullptr);
  run_.reset();
  gEngine = nullptr;
}

void Engine::DestroyAllObjects() {
  for (auto* scene : {active_.get(), persistent_.get()}) {
    if (!scene) continue;
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
  }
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

  // 2. Input: keys injected since the last frame went down in this one;
  //    taps and drags hit the UI before scene loads replace what was drawn.
  keyDown_ = keyPending_;
  keyPending_ = false;
  RunSystems(FramePhase::Input);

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

float Engine::RandomValue() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(run_->random); }

float Engine::RandomRange(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  return lo + (hi - lo) * RandomValue();
}

int Engine::RandomRange(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(run_->random);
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

}  // namespace engine
