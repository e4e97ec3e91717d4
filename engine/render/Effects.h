#pragma once
// Per-image picture effects, as plain functions from one premultiplied image
// to another: the colour gradient and tone effects of UI images, the
// grey-scale and light shaders, and the wave displacement of the full-screen
// filter. The renderer caches their results; these functions never do.

#include "engine/render/Image.h"
#include "engine/util/Math.h"

namespace engine {

enum class GradientDirection { Horizontal, Vertical };

// Two colours along an axis, multiplied into the image. The axis runs through
// the image's centre moved by `offset2` (fractions of width and height) and is
// turned by `rotation` degrees (clockwise, any value); `color1` lies at the
// axis's start corner and `color2` at its end corner. `offset` slides the blend
// along the axis, in fractions of its length.
struct GradientEffect {
  bool enabled = true;
  GradientDirection direction = GradientDirection::Horizontal;
  Color color1 = Color::White();
  Color color2 = Color::Black();
  float offset = 0;
  Vec2 offset2{};
  float rotation = 0;

  friend bool operator==(const GradientEffect&, const GradientEffect&) = default;
};

enum class ToneMode { Grayscale, Sepia, Negative };

// `factor` 0 leaves the picture as it is, 1 gives the fully toned picture.
struct ToneEffect {
  bool enabled = true;
  ToneMode mode = ToneMode::Grayscale;
  float factor = 1;

  friend bool operator==(const ToneEffect&, const ToneEffect&) = default;
};

class BandPool;

// With a pool, the rows are shared out among its threads; the result is the same.
Image ApplyGradient(const Image& source, const GradientEffect& effect, BandPool* bands = nullptr);
Image ApplyTone(const Image& source, ToneMode mode, float factor, BandPool* bands = nullptr);
// Each colour channel times (1 + gain), kept within the pixel's alpha.
Image ApplyLight(const Image& source, Color gain, BandPool* bands = nullptr);
// Copies `source` into `target` (same size) with every row shifted sideways by
// amplitude × sin(2π · (waves · (y + ½) / height + phase)) pixels, edges clamped.
void ApplyWave(const Image& source, Image& target, float amplitude, float waves, float phase);

}  // namespace engine
