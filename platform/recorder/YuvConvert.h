#pragma once
// BGRA (alpha ignored) to yuv420p, BT.709 limited range, as the recorder tags
// its stream. Chroma averages each pixel pair across and is brought down 2:1
// in height by swscale's bicubic kernel at that ratio (eight taps, chroma
// sited between the two rows), so the picture stays what the recorder made
// through swscale, to within one step, at a fraction of swscale's cost:
// swscale takes a plain C path for packed RGB chroma.

#include <cstdint>

#include "engine/render/BandPool.h"

namespace platform {

struct YuvPlanes {
  uint8_t* y;
  int yStride;
  uint8_t* u;
  int uStride;
  uint8_t* v;
  int vStride;
};

enum class SimdPath { Scalar, Sse2, Avx2 };

// The fastest path this processor runs.
SimdPath BestSimdPath();
const char* SimdPathName(SimdPath path);

// width and height must be even (std::invalid_argument otherwise). The
// paths give identical output; a path the processor lacks falls back to the
// best one it has. With `bands`, rows are converted side by side on its
// threads, to the same output.
void BgraToYuv420(const uint8_t* bgra, int stride, int width, int height, const YuvPlanes& out,
                  SimdPath path = BestSimdPath(), engine::BandPool* bands = nullptr);

// The same conversion through swscale on one thread, as the recorder once ran
// it: the reference the converter is checked and timed against. One call sets
// up and frees its own context.
void BgraToYuv420Swscale(const uint8_t* bgra, int stride, int width, int height, const YuvPlanes& out);

}  // namespace platform
