/*
 * Builds and tears down a run of the engine for the app's different modes. SceneRunSettings works
 * out the paths and the fixed clock for a scene file, AppRun's constructor creates the systems
 * that the mode needs and loads the scene last, and At steps the engine to a given time and
 * returns the screen. The destructor undoes this in the opposite order.
 */
#include "app/Setup.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "ads/ADManager.h"
#include "beat/register.h"
#include "catalogue/records/register.h"
#include "catalogue/register.h"
#include "composition/register.h"
#include "editor/register.h"
#include "export/register.h"
#include "engine/anim/register.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/register.h"
#include "engine/core/Asset.h"
#include "engine/core/Registry.h"
#include "engine/fx/register.h"
#include "engine/ui/Register.h"
#include "engine/view/EventSystem.h"
#include "platform/ads/AdSdk.h"
#include "engine/view/RenderSystem.h"
#include "engine/view/SceneSnapshot.h"
#include "shell/register.h"

namespace quib::app {

namespace fs = std::filesystem;

// A module's types can be created by name only once its call is in this list.
void RegisterAllTypes() {
  engine::RegisterCoreTypes();
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  engine::RegisterFxTypes();
  engine::RegisterAudioTypes();
  RegisterShellTypes();
  RegisterAdsTypes();
  RegisterBeatTypes();
  RegisterCatalogueRecordsTypes();
  RegisterCompositionTypes();
  RegisterEditorTypes();
  RegisterCatalogueTypes();
  RegisterExportTypes();
}

void AddModuleSystems(engine::Engine& engine) {
  engine::AddAnimSystems(engine);
  engine::AddFxSystems(engine);
}

std::string DefaultScenesDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("QUIB_SCENES"); env && *env) return env;
  return QUIB_DEFAULT_SCENES;
}

std::string DefaultReadOnlyDataDir() { return QUIB_DEFAULT_READ_ONLY_DATA; }

RunSettings SceneRunSettings(RunMode mode, const std::string& scenePath, uint32_t seed) {
  RunSettings s;
  s.mode = mode;
  s.engine.clock = engine::ClockKind::Fixed;
  s.engine.seed = seed;
  s.root = engine::SceneSnapshot::RootFor(scenePath);
  // A scene whose root has its own Resources folder uses that; otherwise the default scenes'
  // folder serves.
  const fs::path own = fs::path(s.root) / "Resources";
  s.resources = fs::is_directory(own) ? own.string() : (fs::absolute(DefaultScenesDir()) / "Resources").string();
  s.scene = fs::absolute(scenePath).lexically_normal().string();
  return s;
}

// Gives 1 thread for up to 3 cores, 2 for 4, 3 for 6 and 4 from 8 on.
int DrawingThreads() {
  cpu_set_t cpus;
  // Counts the cores this process may run on, which can be fewer than the machine has. If the call
  // fails, one core is assumed.
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  // Half the cores, as the encoder's threads want the rest; on two cores or
  // fewer the encoder alone fills them and helpers would only take turns.
  return cores >= 4 ? std::min(4, cores / 2) : 1;
}

AppRun::AppRun(const RunSettings& settings) {
  RegisterAllTypes();
  engine::Run& run = engine::Run::Current();
  if (settings.app) run.app = *settings.app;
  // Entries of an earlier run must not be found under the new root, so the store is emptied before
  // the roots are set.
  engine::AssetDb::Clear();
  if (!settings.root.empty()) engine::AssetDb::SetRoot(settings.root);
  if (!settings.resources.empty()) engine::Resources::SetRoot(settings.resources);
  engine_ = std::make_unique<engine::Engine>(settings.engine);
  // Ad callbacks first in the frame: what is asked in a frame answers in a later one.
  if (settings.mode == RunMode::Host)
    engine_->AddSystem(engine::FramePhase::Input, [] {
      if (auto* ads = platform::ads::AdSdk::Current()) ads->Step();
    });
  AddModuleSystems(*engine_);
  // Pictures need no sound and Beats needs no screen, so audio_ or render_ can be null; users of a
  // run must know its mode.
  if (settings.mode != RunMode::ScenePng) audio_ = std::make_unique<engine::AudioSystem>(*engine_);
  if (settings.mode != RunMode::Beats) render_ = std::make_unique<engine::RenderSystem>(*engine_);
  if (render_) render_->renderer().SetThreads(DrawingThreads());
  if (settings.mode == RunMode::Host) events_ = std::make_unique<engine::EventSystem>(*engine_);
  // Comes last, so the roots, types and systems are in place when the scene's objects are made.
  if (!settings.scene.empty()) engine_->ReplaceActiveScene(0, settings.scene);
}

AppRun::~AppRun() {
  // Objects go while the systems still exist; the systems go before the engine they were built on.
  engine_->DestroyAllObjects();
  events_.reset();
  render_.reset();
  audio_.reset();
  engine_.reset();
}

const engine::Image& AppRun::At(double seconds) {
  if (!render_) throw std::logic_error("this run draws no picture");
  if (seconds < 0) throw std::invalid_argument("a time must not be negative");
  // Rounds to the nearest frame, and to at least one so that something has been drawn. With a step
  // of 1/30 s, 2 s is frame 60, 1.01 s is frame 30 and 0 s is frame 1.
  const int64_t wanted = std::max<int64_t>(1, std::llround(seconds / engine_->fixedStep()));
  // Asking for the current frame again is fine: no step is run and the same screen is returned.
  if (wanted < engine_->frameCount()) throw std::invalid_argument("times must not go backwards");
  while (engine_->frameCount() < wanted) engine_->Frame();
  return render_->Screen();
}

}  // namespace quib::app
