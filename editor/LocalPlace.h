#pragma once
// An object's local position as the editor means it: on a UI rectangle x and y
// are its anchored position (the transform keeps only z there), elsewhere the
// plain local position. Moves and tweens of panels go through here.

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace quib {

engine::Vec3 LocalPosition(const engine::GameObject& go);
void SetLocalPosition(engine::GameObject& go, engine::Vec3 p);
// A move to `to` over `seconds` on unscaled time; the returned tween is the
// one that calls back (the y part on a UI rectangle).
engine::Tween LocalMoveUnscaled(engine::GameObject& go, engine::Vec3 to, float seconds);

}  // namespace quib
