#pragma once
// One scene file run with the fixed clock and drawn, for tools and golden
// tests: load, step to a time, read the screen. Asset paths resolve against
// the nearest folder named "scenes" above the file, else the file's own
// folder; built-in resources come from that root's Resources folder when it
// has one, else from scenes/Resources. Registers the core and UI types; a
// caller that needs other modules' components registers them first.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/view/RenderSystem.h"

namespace engine {

class SceneSnapshot {
 public:
  // Throws EngineError when the file cannot be read.
  explicit SceneSnapshot(const std::string& scenePath, uint32_t seed = 0);
  ~SceneSnapshot();

  // Runs frames until `seconds` of clock time have passed (at least one
  // frame, so time 0 shows the first frame) and returns the screen. Times
  // must not go backwards.
  const Image& At(double seconds);

  Engine& engine() { return *engine_; }
  RenderSystem& render() { return *render_; }

  // The data root chosen for a scene file.
  static std::string RootFor(const std::string& scenePath);

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RenderSystem> render_;
};

}  // namespace engine
