#pragma once
// Start-up shared by every command, test and benchmark that runs the system:
// the types registered, and one run of the engine with the systems its mode
// needs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Run.h"
#include "engine/render/Image.h"

namespace engine {
class AudioSystem;
class EventSystem;
class RenderSystem;
}  // namespace engine

namespace quib::app {

void RegisterAllTypes();
// The per-engine frame systems of the modules (animation, particles).
void AddModuleSystems(engine::Engine& engine);
// The scenes/ folder: --scenes, $QUIB_SCENES, or the one beside the sources.
std::string DefaultScenesDir();
// The app's read-only data folder (the sample catalogue): the build's data/,
// written at configure time so that no build writes into the sources.
std::string DefaultReadOnlyDataDir();

// Threads the renderer splits a frame's large draws over: from the cores this
// process may use (its affinity), leaving the encoder its share.
int DrawingThreads();

enum class RunMode {
  Host,        // the app's scenes by build index: sound and picture
  ScenePng,    // one scene file drawn at chosen times: picture only
  SceneVideo,  // one scene file recorded with a song: sound and picture
  Beats,       // a song analysed: sound only, objects made in code
};

struct RunSettings {
  RunMode mode = RunMode::Host;
  engine::EngineSettings engine;
  std::string root;       // the asset root; empty: the run's as it stands
  std::string resources;  // built-in resources; empty: the asset root's Resources folder
  std::string scene;      // loaded at once as the active scene, when given
  std::optional<engine::AppFacts> app;  // the front end's facts about the app, when given
};

// A scene file's settings for a mode: the fixed clock, the asset root its
// paths resolve against (the nearest "scenes" folder above it, else its own
// folder) and that root's Resources folder, else the default scenes'.
RunSettings SceneRunSettings(RunMode mode, const std::string& scenePath, uint32_t seed = 0);

// One run: registers every type, sets up the run (asset root, resources, app
// facts; the asset cache starts empty), makes the engine, the animation and
// particle steps, the audio system (host, video, beats) and the render system
// (host, PNG, video), and loads the scene when one is given. Systems end
// before the engine.
class AppRun {
 public:
  explicit AppRun(const RunSettings& settings);
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  engine::Engine& engine() { return *engine_; }
  // Null when the mode has none.
  engine::AudioSystem* audio() { return audio_.get(); }
  engine::RenderSystem* render() { return render_.get(); }
  // A user's finger on the screen (host runs).
  engine::EventSystem* events() { return events_.get(); }

  // Frames until `seconds` of clock time have passed (at least one frame, so
  // time 0 shows the first frame), then the screen. Times must not go back.
  const engine::Image& At(double seconds);

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<engine::EventSystem> events_;
};

}  // namespace quib::app
