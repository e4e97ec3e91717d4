#pragma once
// The tween library: moves a transform's local position or scale, or one
// number of a component (see FloatField: a canvas group's "alpha", an image's
// "color.a"), from its value when the tween starts to a target over a
// duration, with an ease. Tweens step once a frame in the animation phase, on
// scaled time unless set to unscaled.
//
// Rules the callers rely on:
// - A new tween on the same property of the same target (same component and
//   same field) replaces the running one, which stops where it stands without
//   calling back.
// - A tween keeps running while its object is inactive, and still calls back.
// - A tween whose target is destroyed ends silently.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

class Tweens {
 public:
  static Tween LocalMove(Transform& target, Vec3 to, float duration);
  static Tween Scale(Transform& target, Vec3 to, float duration);
  // Any declared number of a component, by FloatField name. An unknown field
  // raises ArgumentError at once.
  static Tween Float(Component& target, const std::string& field, float to, float duration);
  // A canvas group's "alpha".
  static Tween FadeGroup(Component& group, float to, float duration) { return Float(group, "alpha", to, duration); }
  // An image's (or any graphic's) "color.a".
  static Tween FadeGraphic(Component& graphic, float to, float duration) {
    return Float(graphic, "color.a", to, duration);
  }

  // Kills every tween on `target` (a component); returns how many.
  static int Kill(Component& target, bool complete = false);
  static int ActiveCount();
  // Drops every tween without calling back (a new run, tests).
  static void Clear();

  // One step of every tween by its own clock; added to FramePhase::Animation.
  static void StepAll();

  enum class Kind { Position, Scale, Number };
  struct State;  // internal to Tweens.cpp

 private:
  friend class Tween;
  static Tween Start(Component& target, Kind kind, const std::string& field, Vec3 to, float duration);
  static State* Find(uint64_t id);
  static void Finish(uint64_t id, bool complete);
  static Vec3 Read(Component& target, const State& s);
  // Writes the value at eased progress `t`; false when the target is gone.
  static bool Write(State& s, float t);
};

}  // namespace engine
