#pragma once
// A component that places rectangles (its own children, a slider's fill,
// a scroll view's content). The render system calls ApplyLayout on every
// enabled one, parents first, before any camera draws.

namespace engine {

class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void ApplyLayout() = 0;
};

}  // namespace engine
