#pragma once
// The order a pass draws in, shared by the render system and the event
// system so a tap reaches what shows on top. A pass is one camera's, or the
// overlay pass over the screen. It draws units one after another: a canvas's
// tree (less the nested canvases that override sorting, units of their own)
// or the drawables of one object outside any canvas, in ascending sorting
// order (a canvas's, a sprite renderer's), ties in hierarchy order.

#include <cstdint>
#include <vector>

#include "engine/core/FrameIndex.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Canvas;

struct DrawUnit {
  uint32_t node = 0;          // the unit's root in the frame index
  const Canvas* canvas = nullptr;  // the canvas whose tree it is; null for one object's drawables
  int32_t order = 0;
  Affine2D worldToTarget;     // the unit's world space to target pixels
  // Of the canvas groups above the root (its own is the walk's to apply).
  float alpha = 1;
  bool blocksRaycasts = true;
};

// The units of `camera`'s pass into a target of that size; a null camera
// gives the overlay pass. Inactive objects, disabled canvases and trees
// faded out by their groups are left out; layers are the drawing's business.
// `lookUp`: something may have been destroyed since the index was built.
std::vector<DrawUnit> PassUnits(const FrameIndex& index, const Camera* camera, int targetWidth, int targetHeight,
                                bool lookUp = false);

// A canvas inside a unit that is not drawn in its place: disabled, or
// sorting itself. The walk of a unit skips its tree.
bool SkippedInUnit(const Canvas& nested);

}  // namespace engine
