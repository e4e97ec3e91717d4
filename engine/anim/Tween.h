#pragma once
// A handle to a running tween, made by Tweens. Settings chain and apply from
// the next step on: Tweens::LocalMove(t, to, 0.6f).SetUpdate(true).OnComplete(f).
// A handle outlives its tween harmlessly: on a finished, killed or replaced
// tween every call does nothing.

#include <cstdint>
#include <functional>

#include "engine/anim/Ease.h"

namespace engine {

class Tween {
 public:
  Tween() = default;
  explicit Tween(uint64_t id) : id_(id) {}

  Tween& SetEase(Ease ease);
  // true: runs on unscaled time, so it plays while the time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetDelay(float seconds);
  // Called once when the tween reaches its end value (not when killed or replaced).
  Tween& OnComplete(std::function<void()> callback);

  // Stops the tween where it stands; with `complete`, first jumps to the end
  // value and calls the completion callback.
  void Kill(bool complete = false);
  bool IsActive() const;
  uint64_t id() const { return id_; }

 private:
  uint64_t id_ = 0;
};

}  // namespace engine
