#pragma once
// Pictures drawn below three-quarter size along the axes go through pixman's
// separable box filter, whose generic fetcher costs 15-30 ns a pixel: a
// photo's every new beat scale cost a frame's budget. This is the same
// filter for axis-aligned transforms with padded edges, run as two passes
// (across each source row once, then down) in 16-bit multiplies, so a
// reduced copy is cheap enough to make again rather than hold: within a level
// of what pixman gives, and the same on every path.

#include <pixman.h>

#include <cstddef>
#include <cstdint>

namespace engine {

// Where the filter reads: a premultiplied ARGB crop, its edges repeated.
struct BoxFilterSource {
  const uint8_t* base;  // the crop's top-left pixel
  ptrdiff_t stride;
  int width, height;
};

// Fetches, within a level, what pixman's separable convolution with `params`
// (as pixman_filter_create_separable_convolution made them) and `transform`
// (destination to source) gives for the `w` × `h` pixels whose fetch
// positions start at (iterX, iterY) — the source coordinates pixman's
// composite hands its fetcher — and stores them at `out`. False, writing
// nothing, for a transform that turns, shears or projects, for filters larger
// than it handles, or where pixman would give up on the transform: pixman
// then draws.
bool BoxFilterFetch(const BoxFilterSource& source, const pixman_transform_t& transform, const pixman_fixed_t* params,
                    int iterX, int iterY, int w, int h, uint8_t* out, ptrdiff_t outStride);

// The same pixels without the vector path, for comparison.
bool BoxFilterFetchScalar(const BoxFilterSource& source, const pixman_transform_t& transform,
                          const pixman_fixed_t* params, int iterX, int iterY, int w, int h, uint8_t* out,
                          ptrdiff_t outStride);

}  // namespace engine
