#pragma once
// Draws into one render target (an engine::Image: the screen, a camera's
// render texture) with the state of a Renderer2D. Axis-aligned quads take
// pixman's scale-and-translate fast paths (a plain blit at scale 1, a cached
// pre-scaled copy when the same scale repeats over frames); turned ones the
// renderer's own bilinear loop, or pixman's general path when tinted. Radial
// fill shapes and lines are drawn with Cairo. A Painter is cheap: make one per
// target per frame.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/Effects.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/TileMask.h"
#include "engine/util/Math.h"

typedef struct _cairo_surface cairo_surface_t;
typedef union pixman_image pixman_image_t;

namespace engine {

// Normal: "over"; Additive: saturating add; SoftAdditive: screen, target +
// drawn × (1 − target) per channel, so a glow brightens without burning out.
enum class BlendMode { Normal, Additive, SoftAdditive };

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Partial drawing of an image. `origin` by method: Horizontal 0 left, 1 right;
// Vertical 0 bottom, 1 top; Radial90 0 bottom-left, 1 top-left, 2 top-right,
// 3 bottom-right; Radial180 and Radial360 0 bottom, then 1 left, 2 top, 3
// right for Radial180 and 1 right, 2 top, 3 left for Radial360. Radial fills
// sweep `amount` of their angle from the origin, clockwise as seen on screen
// when `clockwise` is set, measured in the rectangle's own 0..1 space.
struct Fill {
  FillMethod method = FillMethod::Horizontal;
  float amount = 1;
  int origin = 0;
  bool clockwise = true;
};

// Where a picture lands: a local rectangle `size` wide and high whose point
// `pivot` (0..1 of the size) sits at the local origin, mapped to target pixels
// by `transform`. Local y runs down like the target's unless `yUp` is set, in
// which case the picture's top row lies at the rectangle's larger y and pivot
// (0, 0) is the bottom-left corner. `source` picks pixels of the image (an
// atlas sprite, a raw image's UV rectangle in pixels); empty means all of it.
struct Quad {
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  Affine transform;
  bool yUp = false;
  Rect source;
};

// A raw image's UV rectangle (0..1, v up from the bottom) in source pixels.
inline Rect SourceFromUv(const Rect& uv, const Image& image) {
  return {uv.x * image.width, (1 - uv.y - uv.height) * image.height, uv.width * image.width, uv.height * image.height};
}

struct DrawOptions {
  Color tint = Color::White();  // multiplied into every pixel, alpha included
  float alpha = 1;              // canvas group alpha and the like
  BlendMode blend = BlendMode::Normal;
  const Material* material = nullptr;  // null draws with the default shader
  std::optional<Fill> fill;
  const GradientEffect* gradient = nullptr;
  const ToneEffect* tone = nullptr;
  // Where a picture that changes in place (a render texture) may hold
  // anything: the rest of it is not drawn.
  const TileMask* coverage = nullptr;
};

struct Particle {
  Vec2 position;       // in the space `ParticleStyle::transform` maps to pixels
  float size = 1;      // edge length in that space
  float rotation = 0;  // degrees, clockwise on screen
  Color color = Color::White();
};

struct ParticleStyle {
  const Material* material = nullptr;     // particle shaders pick the blend and "_TintColor"
  BlendMode blend = BlendMode::Additive;  // used when the material's shader does not decide
  Affine transform;
  float minSizePixels = 0;  // particles are never drawn smaller than this
  float maxSizePixels = 512;
  Rect source;  // sprite rectangle in the texture; empty = whole texture
};

struct LineStyle {
  Affine transform;  // points' space to target pixels
  float width = 1;   // in the points' space
  Color startColor = Color::White();
  Color endColor = Color::White();
  BlendMode blend = BlendMode::Normal;
};

class Painter {
 public:
  Painter(Renderer2D& renderer, Image& target);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // The target with every draw so far in its pixels. What is done to it
  // then is unknown to a tracked mask, which says "everywhere" after.
  Image& Target() {
    Settle();
    if (tracked_) tracked_->SetAll(target_.width, target_.height);
    return target_;
  }
  bool Targets(const Image& image) const { return &image == &target_; }
  int TargetWidth() const { return target_.width; }
  int TargetHeight() const { return target_.height; }

  // `mask` says where the target may hold anything, and the painter keeps it
  // so through its draws: a clear to zero writes only the tiles it names.
  // Everything that writes the target between painters must keep it too.
  void TrackCoverage(TileMask* mask);

  // Limits every later draw (not Clear or CopyThrough) to a rectangle of
  // target pixels, rounded to whole pixels: a scroll view's viewport.
  void SetClipRect(const Rect& pixels);
  void ClearClipRect();
  // Nested masks: the clip becomes its overlap with `pixels`.
  void IntersectClipRect(const Rect& pixels);
  // The clip in whole pixels, to restore with SetClipRect.
  Rect ClipRect() const;
  // The layer of what is drawn next: only the lights whose culling mask
  // holds it fall on it. < 0 (the default): every light.
  void SetLightLayer(int layer) { lightLayer_ = layer; }
  int LightLayer() const { return lightLayer_; }

  // The fill waits for the next draw: one that paints every pixel of the
  // target opaquely (a full-screen photo) makes it moot.
  void Clear(Color color);
  // A solid rectangle: an image without a sprite. Gradient and tone apply.
  void FillRect(const Quad& quad, Color color, const DrawOptions& options = {});
  // An immutable picture (textures, text, effected copies): may be cached.
  void DrawImage(const ImagePtr& image, const Quad& quad, const DrawOptions& options = {});
  // A picture that changes in place, like another render target: never cached.
  void DrawImage(const Image& image, const Quad& quad, const DrawOptions& options = {});
  void DrawParticles(std::span<const Particle> particles, const ImagePtr& sprite, const ParticleStyle& style);
  void DrawLine(std::span<const Vec2> points, const LineStyle& style);
  // Full-target pass: copies `source` (scaled to the target when sizes
  // differ) through the material's shader; the wave filter reads the global
  // floats "_waveLength" (amplitude in pixels) and "_waveNumber" (waves over
  // the height) and the material float "_Phase" (in waves).
  void CopyThrough(const Image& source, const Material* material);

 private:
  struct Source {
    const Image* image = nullptr;
    ImagePtr shared;  // set when the picture may be cached
    bool uniform = false;  // one colour throughout: a filled rectangle's picture
  };
  void Draw(Source source, const Quad& quad, const DrawOptions& options);
  // Compose's steps: geometry, the radial mask, the cached pre-scaled copy,
  // and the two ways of drawing (the renderer's bilinear loop, pixman's
  // operators).
  struct Placement;
  void Compose(const Source& source, const Quad& quad, Color tint, BlendMode blend, const Fill* radial,
               const TileMask* coverage = nullptr);
  bool Place(const Image& image, const Quad& quad, Placement& p) const;
  Image RadialMask(const Quad& quad, const Placement& p, const Fill& radial, Color tint);
  ImagePtr ScaledCopy(const Source& source, const Placement& p, bool drawsDirect);
  bool ComposeBilinear(const Source& source, const Placement& p, const ImagePtr& scaled, Color tint, BlendMode blend);
  void ComposePixman(const Source& source, const Placement& p, const ImagePtr& scaled, Color tint, BlendMode blend,
                     const Image* radialMask, const TileMask* coverage = nullptr);
  // The pixels [x0, x1) × [y0, y1) of the target may now be set.
  void Marked(int x0, int y0, int x1, int y1) {
    if (tracked_) tracked_->Mark(x0, y0, x1, y1);
  }
  Source Effected(Source source, const Quad& quad, const DrawOptions& options, ShaderKind kind, Quad& adjusted);
  cairo_surface_t* CairoTarget();
  void BeforePixman();
  // Writes a waiting clear or full-target fill into the pixels.
  void Settle();

  Renderer2D& renderer_;
  Image& target_;
  int lightLayer_ = -1;
  pixman_image_t* pixmanTarget_ = nullptr;
  cairo_surface_t* cairoTarget_ = nullptr;
  bool cairoDirty_ = false;
  // A clear (a pixel) or an opaque fill of the whole target (pixman's solid,
  // whose pixel pixman works out) not yet written.
  struct Pending {
    bool solid = false;
    uint32_t pixel = 0;
    uint16_t color[4] = {};  // red, green, blue, alpha of the solid
  };
  std::optional<Pending> pending_;
  TileMask* tracked_ = nullptr;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  std::vector<ImagePtr> keepAlive_;  // uncached intermediates live until the painter ends
};

}  // namespace engine
