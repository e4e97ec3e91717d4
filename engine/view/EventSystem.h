#pragma once
// A user's finger on the screen. Taps and drags at screen pixels (x right,
// y down from the top-left) reach the topmost raycast target under them, as
// the screen was last drawn: in the render system's order (DrawOrder.h),
// overlay canvases over screen cameras' canvases, later siblings over
// earlier ones. Inactive objects, graphics that are not
// raycast targets, canvas groups that do not block raycasts, and everything
// outside a mask or scroll viewport let the finger through. The target's
// nearest button takes the click (when the finger lifts where it went down,
// without a drag), its nearest slider follows the finger, its nearest scroll
// view drags its content; a disabled control still swallows the touch.
// Gestures are queued and delivered on the engine's Input phase, one step
// a frame. One per engine, beside the render system.

#include <deque>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class Button;

class EventSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem* Current();

  // Down and up at one pixel, in the next frame.
  void Tap(Vec2 pixel);
  // Down at `from`, moving in a straight line to `to` over `seconds` of
  // unscaled time (one step a frame), up at `to`.
  void Drag(Vec2 from, Vec2 to, double seconds);
  // A gesture is queued or under way.
  bool Busy() const { return !queue_.empty(); }

  // The topmost raycast target under a screen pixel, or null.
  GameObject* Raycast(Vec2 pixel) const;

  // Why a user could not press this button now ("hidden", "not
  // interactable", "covered by <object>"), or nothing; `at` gets the screen
  // pixel a finger would press: the middle of what shows of it.
  std::optional<std::string> WhyNotPressable(const Button& button, Vec2* at = nullptr) const;

 private:
  struct Gesture {
    Vec2 from, to;
    int frames = 1;  // frames from down to up
    int step = 0;    // frames delivered
    Vec2 last;
    ObjectId press = 0, drag = 0;  // the components that took the down and the drag
    Affine2D worldToScreen;
    bool dragging = false;
  };
  void Step();
  void Down(Gesture& g);
  void Move(Gesture& g, Vec2 at);
  void Up(Gesture& g);

  Engine& engine_;
  int systemToken_ = 0;
  std::deque<Gesture> queue_;
};

}  // namespace engine
