#pragma once
// The `quib host` lines through which a user's finger and eyes reach the
// screen: {"tap": [x, y]}, {"drag": {"from": [x, y], "to": [x, y],
// "seconds": s}}, {"click": "object path"} (pressed where a finger would
// press it, refused with one stderr line when a user could not),
// {"slider": "object path", "value": v} (the slider left at v, as a finished
// drag leaves it), and
// {"screenshot": "PATH.png"} (the screen as the user sees it now, answered
// with {"screenshot": PATH}). Pixels are screen pixels from the top-left.
// Under the fixed clock each line runs the frames that deliver it; under the
// wall clock the gesture is queued for the frames to come and the
// screenshot is written after the next frame is drawn. The screen has no
// other viewer: only a screenshot's frame draws all of it (RenderSystem's
// SetScreenShown), so unseen frames cost what their render textures and
// recordings need.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class EventSystem;
class RenderSystem;
}  // namespace engine

namespace quib::app {

class HostScreen {
 public:
  struct Hooks {
    std::function<void()> frame;  // one frame, as the session runs it
    std::function<void(const nlohmann::json&)> reply;
    std::function<void(const std::string&)> error;
  };
  HostScreen(engine::Engine& engine, engine::EventSystem& events, engine::RenderSystem& render, bool wallClock,
             Hooks hooks);
  ~HostScreen();
  HostScreen(const HostScreen&) = delete;
  HostScreen& operator=(const HostScreen&) = delete;

  // Handles the line when it is one of these; false when it is not.
  bool Handle(const nlohmann::json& line, const std::string& text);
  // Wall clock: after each frame, a screenshot asked for before it.
  void AfterFrame();

 private:
  void Deliver();
  void Screenshot(const std::string& path);

  engine::Engine& engine_;
  engine::EventSystem& events_;
  engine::RenderSystem& render_;
  bool wallClock_;
  Hooks hooks_;
  std::optional<std::string> pendingShot_;
};

}  // namespace quib::app
