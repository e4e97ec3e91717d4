#pragma once
// Placing a copy of a template, theme or transition: the copy fills its
// container, whatever placement the original was saved with.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace quib {

// Copies `original` (a live object or an inert asset tree) at the origin with
// no rotation, makes it a child of `container` keeping that world placement,
// then zeroes its local position and rectangle offsets and sets its local
// scale to one. Creation calls run as it is placed.
engine::GameObject* PlaceCopy(const engine::GameObject& original, engine::Transform& container);

}  // namespace quib
