#pragma once
// Bilinear drawing of a turned (or sheared, or mirrored) picture: the general
// transform path for the common case of an untinted, opaque-alpha draw. Pixman's
// generic affine fetcher costs about 11 ns a pixel; this loop does the same
// sampling with SSE2 at a fraction of that, which is what keeps a spinning
// full-screen photo inside the frame budget.

#include "engine/render/Image.h"
#include "engine/util/Math.h"

namespace engine {

// Alpha-blends `source`'s pixels [cropX, cropX + cropW) × [cropY, cropY + cropH)
// over `target` in the box [x0, x1) × [y0, y1). `targetToSource` maps target
// pixel coordinates to crop coordinates; samples outside the crop are
// transparent, so edges fade over one pixel. Returns false, drawing nothing,
// where the processor lacks the instructions; the caller then draws otherwise.
// Whether BlendBilinear can draw on this build.
bool BilinearLoopAvailable();

bool BlendBilinear(const Image& source, int cropX, int cropY, int cropW, int cropH, const Affine& targetToSource,
                   Image& target, int x0, int y0, int x1, int y1);

}  // namespace engine
