/*
 * Loads one scene into a private engine and renderer and steps it by whole fixed frames, so a time
 * maps to a frame number. The constructor sets the process-wide asset roots before it loads the
 * scene. At then only moves forward, running the missing frames and handing back the renderer's
 * screen.
 */
#include "engine/view/SceneSnapshot.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Registry.h"
#include "engine/ui/Register.h"

namespace engine {

namespace fs = std::filesystem;

std::string SceneSnapshot::RootFor(const std::string& scenePath) {
  const fs::path file = fs::absolute(scenePath).lexically_normal();
  // Walks upward, so the nearest match wins: /data/scenes/a/b.scene gives /data/scenes. Stopping
  // at the root path ends the loop.
  for (fs::path p = file.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (p.filename() == "scenes") return p.string();
  return file.parent_path().string();
}

SceneSnapshot::SceneSnapshot(const std::string& scenePath, uint32_t seed) {
  RegisterCoreTypes();
  RegisterUiTypes();
  const std::string root = RootFor(scenePath);
  AssetDb::Clear();
  AssetDb::SetRoot(root);
  Resources::SetRoot(fs::is_directory(fs::path(root) / "Resources") ? (fs::path(root) / "Resources").string()
                                                                     : fs::absolute("scenes/Resources").string());
  EngineSettings settings;
  settings.clock = ClockKind::Fixed;
  settings.seed = seed;
  engine_ = std::make_unique<Engine>(settings);
  render_ = std::make_unique<RenderSystem>(*engine_);
  engine_->ReplaceActiveScene(0, fs::absolute(scenePath).lexically_normal().string());
}

SceneSnapshot::~SceneSnapshot() {
  // The objects go while renderer and engine still exist; the renderer was built on the engine, so
  // it goes before it.
  engine_->DestroyAllObjects();
  render_.reset();
  engine_.reset();
}

const Image& SceneSnapshot::At(double seconds) {
  if (seconds < 0) throw std::invalid_argument("a time must not be negative");
  // With a step of 0.02, 1 second is frame 50; time 0 is raised to frame 1.
  const int64_t wanted = std::max<int64_t>(1, std::llround(seconds / engine_->fixedStep()));
  if (wanted < engine_->frameCount()) throw std::invalid_argument("times must not go backwards");
  while (engine_->frameCount() < wanted) engine_->Frame();
  return render_->Screen();
}

}  // namespace engine
