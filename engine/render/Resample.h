#pragma once
// Bilinear drawing of a transformed picture: the general transform path for
// turned, sheared or mirrored pictures and for scaled ones whose scale changes
// every frame, faded, tinted and blended as the content draws them. Pixman's
// generic affine fetcher costs about 12 ns a pixel and takes every tinted or
// faded draw there; this loop samples with SSE2, two pixels at a time, or
// with AVX2, four at a time, chosen at run time.

#include <cstdint>

#include "engine/render/Image.h"
#include "engine/util/Math.h"

namespace engine {

struct BilinearPaint {
  // 0..256 factors (b, g, r, a) applied to the sampled premultiplied pixel:
  // the premultiplied tint, its alpha carrying the fade.
  uint16_t factors[4] = {256, 256, 256, 256};
  bool additive = false;  // saturating add instead of "over"
  // Samples beyond the crop repeat its edge pixels (axis-aligned draws that
  // end on whole pixels); otherwise they are transparent, so a turned
  // picture's edges fade over one pixel.
  bool padEdges = false;
  // Every pixel of the crop is the same (a filled rectangle's white picture):
  // taps inside it give that pixel, unsampled.
  bool uniform = false;
};

enum class BilinearPath { Sse2, Avx2 };

// Whether BlendBilinear can draw on this build, and the path it takes here.
bool BilinearLoopAvailable();
BilinearPath BestBilinearPath();

// Blends `source`'s pixels [cropX, cropX + cropW) × [cropY, cropY + cropH)
// into `target` in the box [x0, x1) × [y0, y1). `targetToSource` maps target
// pixel coordinates to crop coordinates. Returns false, drawing nothing,
// where the processor lacks the instructions; the caller then draws
// otherwise. Every path gives the same pixels; a path the processor lacks
// falls back to the best one it has.
bool BlendBilinear(const Image& source, int cropX, int cropY, int cropW, int cropH, const Affine& targetToSource,
                   Image& target, int x0, int y0, int x1, int y1, const BilinearPaint& paint = {},
                   BilinearPath path = BestBilinearPath());

// A premultiplied pixel "over" the box [x0, x1) × [y0, y1) of the target,
// rounded as pixman's solid fill is: each channel pixel + d × (255 − alpha)
// / 255. False, drawing nothing, without AVX2.
bool OverSolid(Image& target, int x0, int y0, int x1, int y1, uint32_t pixel);
// `source` "over" the box of the target, source pixel (x − dx, y − dy), as
// pixman's "over" of premultiplied pixels rounds; past the source's edges
// the target stays. False, drawing nothing, without AVX2.
bool OverPicture(const Image& source, int dx, int dy, Image& target, int x0, int y0, int x1, int y1);

}  // namespace engine
