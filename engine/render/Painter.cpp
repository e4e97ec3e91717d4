#include "engine/render/Painter.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/render/BandPool.h"
#include "engine/render/BoxFilter.h"
#include "engine/render/Resample.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct PixmanRef {
  pixman_image_t* image = nullptr;
  PixmanRef() = default;
  explicit PixmanRef(pixman_image_t* i) : image(i) {}
  PixmanRef(const PixmanRef&) = delete;
  PixmanRef& operator=(const PixmanRef&) = delete;
  PixmanRef(PixmanRef&& o) noexcept : image(o.image) { o.image = nullptr; }
  PixmanRef& operator=(PixmanRef&& o) noexcept {
    std::swap(image, o.image);
    return *this;
  }
  ~PixmanRef() {
    if (image) pixman_image_unref(image);
  }
  pixman_image_t* get() const { return image; }
};

// Pixman only reads a source image; the const_cast never leads to a write.
PixmanRef Wrap(const Image& img, int x = 0, int y = 0, int w = -1, int h = -1) {
  if (w < 0) w = img.width;
  if (h < 0) h = img.height;
  auto* bits = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(img.pixels.data()) +
                                           static_cast<size_t>(y) * img.stride + static_cast<size_t>(x) * 4);
  return PixmanRef(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, img.stride));
}

uint16_t To16(float v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }

// Solid masks: `alpha` only, or per channel (component alpha) for a tint.
PixmanRef AlphaMask(float alpha) {
  pixman_color_t c{0, 0, 0, To16(alpha)};
  return PixmanRef(pixman_image_create_solid_fill(&c));
}
// Pixman's operator for a blend; its screen is the soft add on premultiplied pixels.
pixman_op_t PixmanOp(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive: return PIXMAN_OP_ADD;
    case BlendMode::SoftAdditive: return PIXMAN_OP_SCREEN;
    default: return PIXMAN_OP_OVER;
  }
}

// What a particle shader does to a draw's tint and blend. The two with a
// "_TintColor" double it (the neutral one is mid grey); the soft add has
// none: texture × tint, screened.
void ApplyParticleShader(ShaderKind kind, const Material* material, Color& tint, BlendMode& blend) {
  if (kind == ShaderKind::ParticleAdditive || kind == ShaderKind::ParticleAlphaBlended) {
    const Color t = material->GetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
    tint = tint * Color{2 * t.r, 2 * t.g, 2 * t.b, 2 * t.a};
    blend = kind == ShaderKind::ParticleAdditive ? BlendMode::Additive : BlendMode::Normal;
  } else if (kind == ShaderKind::ParticleAdditiveSoft) {
    blend = BlendMode::SoftAdditive;
  }
}

PixmanRef ChannelMask(Color tint) {
  const float a = std::clamp(tint.a, 0.0f, 1.0f);
  pixman_color_t c{To16(tint.r * a), To16(tint.g * a), To16(tint.b * a), To16(a)};
  PixmanRef m(pixman_image_create_solid_fill(&c));
  pixman_image_set_component_alpha(m.get(), 1);
  return m;
}

// `shiftX`/`shiftY` move the destination origin by whole pixels, applied in
// fixed point so the shifted transform samples exactly where the unshifted
// one does (a pre-scaled copy must match the direct draw bit for bit).
pixman_transform_t PixmanTransform(const Affine& dstToSrc, int shiftX = 0, int shiftY = 0) {
  pixman_transform_t t;
  t.matrix[0][0] = pixman_double_to_fixed(dstToSrc.xx);
  t.matrix[0][1] = pixman_double_to_fixed(dstToSrc.xy);
  t.matrix[0][2] = pixman_double_to_fixed(dstToSrc.x0) + t.matrix[0][0] * shiftX + t.matrix[0][1] * shiftY;
  t.matrix[1][0] = pixman_double_to_fixed(dstToSrc.yx);
  t.matrix[1][1] = pixman_double_to_fixed(dstToSrc.yy);
  t.matrix[1][2] = pixman_double_to_fixed(dstToSrc.y0) + t.matrix[1][0] * shiftX + t.matrix[1][1] * shiftY;
  t.matrix[2][0] = 0;
  t.matrix[2][1] = 0;
  t.matrix[2][2] = pixman_fixed_1;
  return t;
}

void SetTransform(pixman_image_t* image, const Affine& dstToSrc, int shiftX = 0, int shiftY = 0) {
  const pixman_transform_t t = PixmanTransform(dstToSrc, shiftX, shiftY);
  pixman_image_set_transform(image, &t);
}

struct FilterParams {
  pixman_fixed_t* data = nullptr;
  int count = 0;
  FilterParams() = default;
  FilterParams(const FilterParams&) = delete;
  FilterParams& operator=(const FilterParams&) = delete;
  ~FilterParams() { free(data); }
};

// Bilinear down to three-quarter size; below that a box filter, so strong
// reductions average their pixels instead of skipping them. The box
// filter's parameters, none where bilinear serves.
bool Reduces(double scaleX, double scaleY) { return scaleX < 0.75 || scaleY < 0.75; }
void BoxParams(double scaleX, double scaleY, FilterParams& out) {
  if (!Reduces(scaleX, scaleY)) return;
  out.data = pixman_filter_create_separable_convolution(
      &out.count, pixman_double_to_fixed(std::max(1.0, 1.0 / scaleX)),
      pixman_double_to_fixed(std::max(1.0, 1.0 / scaleY)), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, 1, 1);
}

void SetFilter(pixman_image_t* image, double scaleX, double scaleY) {
  FilterParams box;
  BoxParams(scaleX, scaleY, box);
  if (box.data)
    pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, box.data, box.count);
  else
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

BoxFilterSource CropOf(const Image& img, int x, int y, int w, int h) {
  return {img.pixels.data() + static_cast<size_t>(y) * img.stride + static_cast<size_t>(x) * 4, img.stride, w, h};
}

bool NearInteger(double v) { return std::abs(v - std::round(v)) < 1e-3; }

struct Box {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Box Intersect(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool Whole(const Box& b, const Image& target) {
  return b.x0 <= 0 && b.y0 <= 0 && b.x1 >= target.width && b.y1 >= target.height;
}

// Local rectangle edges of a quad, in local units.
struct LocalRect {
  double left, top, right, bottom;
};
LocalRect LocalEdges(const Quad& q) {
  const double l = -q.pivot.x * q.size.x, r = l + q.size.x;
  const double t = -q.pivot.y * q.size.y, b = t + q.size.y;
  return {l, t, r, b};
}

// A point given in the rectangle's display space (u right, v down, 0..1) in
// local coordinates.
Vec2 DisplayToLocal(const Quad& q, double u, double v) {
  const LocalRect e = LocalEdges(q);
  const double x = e.left + u * q.size.x;
  const double y = q.yUp ? e.bottom - v * q.size.y : e.top + v * q.size.y;
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Start angle (degrees, clockwise on screen from +u) and sweep of a radial fill.
void RadialGeometry(const Fill& f, double& cu, double& cv, double& start, double& sweep) {
  const int o = ((f.origin % 4) + 4) % 4;
  switch (f.method) {
    case FillMethod::Radial90: {
      static const double corners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      cu = corners[o][0];
      cv = corners[o][1];
      start = 270 + 90 * o + (f.clockwise ? 0 : 90);
      sweep = 90;
      break;
    }
    case FillMethod::Radial180: {
      static const double centres[4][2] = {{0.5, 1}, {0, 0.5}, {0.5, 0}, {1, 0.5}};
      static const double outward[4] = {90, 180, 270, 0};
      cu = centres[o][0];
      cv = centres[o][1];
      start = outward[o] + (f.clockwise ? 90 : -90);
      sweep = 180;
      break;
    }
    default: {
      static const double towards[4] = {90, 0, 270, 180};
      cu = 0.5;
      cv = 0.5;
      start = towards[o];
      sweep = 360;
      break;
    }
  }
  sweep *= std::clamp(f.amount, 0.0f, 1.0f);
  if (!f.clockwise) sweep = -sweep;
}

Color ClampColor(Color c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

inline uint32_t Sat(uint32_t v) { return v > 255 ? 255 : v; }

// One row of a particle sprite, tinted by 0..256 factors (b, g, r, a) and
// added (saturating), screened or alpha-blended onto the target.
void BlendSpan(const uint32_t* s, uint32_t* d, int n, const uint32_t f[4], BlendMode blend) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_setr_epi16(short(f[0]), short(f[1]), short(f[2]), short(f[3]), short(f[0]), short(f[1]),
                                        short(f[2]), short(f[3]));
  const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
  auto tint = [&](__m128i px16) { return _mm_srli_epi16(_mm_mullo_epi16(px16, factor), 8); };
  // s + d × (255 − k) / 255: k is the source's alpha for "over", its own channel for screen.
  auto keep = [&](__m128i s16, __m128i d16, __m128i k) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(c255, k)), c128);
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    return _mm_add_epi16(s16, t);
  };
  auto over = [&](__m128i s16, __m128i d16) {
    return keep(s16, d16, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff));
  };
  auto screen = [&](__m128i s16, __m128i d16) { return keep(s16, d16, s16); };
  for (; x + 4 <= n; x += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sp, zero)) == 0xffff) continue;
    const __m128i lo = tint(_mm_unpacklo_epi8(sp, zero)), hi = tint(_mm_unpackhi_epi8(sp, zero));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i out;
    if (blend == BlendMode::Additive)
      out = _mm_adds_epu8(dp, _mm_packus_epi16(lo, hi));
    else if (blend == BlendMode::SoftAdditive)
      out = _mm_packus_epi16(screen(lo, _mm_unpacklo_epi8(dp, zero)), screen(hi, _mm_unpackhi_epi8(dp, zero)));
    else
      out = _mm_packus_epi16(over(lo, _mm_unpacklo_epi8(dp, zero)), over(hi, _mm_unpackhi_epi8(dp, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
  }
#endif
  for (; x < n; ++x) {
    const uint32_t sp = s[x];
    if (sp == 0) continue;
    uint32_t sc[4], dc[4];
    for (int i = 0; i < 4; ++i) {
      sc[i] = (sp >> (8 * i) & 0xff) * f[i] >> 8;
      dc[i] = d[x] >> (8 * i) & 0xff;
    }
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t v;
      if (blend == BlendMode::Additive) {
        v = sc[i] + dc[i];
      } else {
        uint32_t t = dc[i] * (255 - sc[blend == BlendMode::SoftAdditive ? i : 3]) + 128;
        v = sc[i] + ((t + (t >> 8)) >> 8);
      }
      out |= Sat(v) << (8 * i);
    }
    d[x] = out;
  }
}

// Row by row: the target's buffer stays where the painter's pixman view of it points.
void CopyRows(const Image& from, Image& to) {
  for (int y = 0; y < to.height; ++y) std::memcpy(to.Row(y), from.Row(y), size_t(to.width) * 4);
}

}  // namespace

Painter::Painter(Renderer2D& renderer, Image& target) : renderer_(renderer), target_(target) {
  ClearClipRect();
  if (!target_.Empty())
    pixmanTarget_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, target_.width, target_.height,
                                             reinterpret_cast<uint32_t*>(target_.pixels.data()), target_.stride);
}

Painter::~Painter() {
  Settle();
  if (cairoTarget_) {
    cairo_surface_flush(cairoTarget_);
    cairo_surface_destroy(cairoTarget_);
  }
  if (pixmanTarget_) pixman_image_unref(pixmanTarget_);
}

cairo_surface_t* Painter::CairoTarget() {
  Settle();
  if (!cairoTarget_)
    cairoTarget_ = cairo_image_surface_create_for_data(target_.pixels.data(), CAIRO_FORMAT_ARGB32, target_.width,
                                                       target_.height, target_.stride);
  else
    cairo_surface_mark_dirty(cairoTarget_);
  cairoDirty_ = true;
  return cairoTarget_;
}

void Painter::BeforePixman() {
  if (cairoDirty_) {
    cairo_surface_flush(cairoTarget_);
    cairoDirty_ = false;
  }
}

void Painter::SetClipRect(const Rect& pixels) {
  clipX0_ = std::clamp(int(std::lround(pixels.x)), 0, target_.width);
  clipY0_ = std::clamp(int(std::lround(pixels.y)), 0, target_.height);
  clipX1_ = std::clamp(int(std::lround(pixels.Right())), clipX0_, target_.width);
  clipY1_ = std::clamp(int(std::lround(pixels.Bottom())), clipY0_, target_.height);
}

void Painter::IntersectClipRect(const Rect& pixels) {
  const int x0 = clipX0_, y0 = clipY0_, x1 = clipX1_, y1 = clipY1_;
  SetClipRect(pixels);
  clipX0_ = std::max(clipX0_, x0), clipY0_ = std::max(clipY0_, y0);
  clipX1_ = std::max(clipX0_, std::min(clipX1_, x1)), clipY1_ = std::max(clipY0_, std::min(clipY1_, y1));
}

Rect Painter::ClipRect() const {
  return {float(clipX0_), float(clipY0_), float(clipX1_ - clipX0_), float(clipY1_ - clipY0_)};
}

void Painter::ClearClipRect() {
  clipX0_ = clipY0_ = 0;
  clipX1_ = target_.width;
  clipY1_ = target_.height;
}

void Painter::Clear(Color color) {
  if (!pixmanTarget_) return;
  pending_ = Pending{false, ClampColor(color).ToPremultipliedArgb()};
}

void Painter::TrackCoverage(TileMask* mask) {
  tracked_ = mask;
  if (mask && !mask->Fits(target_)) mask->SetAll(target_.width, target_.height);
}

void Painter::Settle() {
  if (!pending_) return;
  const Pending fill = *pending_;
  pending_.reset();
  BeforePixman();
  const int w = target_.width, h = target_.height;
  if (fill.solid) {
    pixman_color_t pc{fill.color[0], fill.color[1], fill.color[2], fill.color[3]};
    PixmanRef solid(pixman_image_create_solid_fill(&pc));
    pixman_image_composite32(PIXMAN_OP_SRC, solid.get(), nullptr, pixmanTarget_, 0, 0, 0, 0, 0, 0, w, h);
    if (tracked_) tracked_->SetAll(w, h);
    return;
  }
  if (tracked_ && fill.pixel == 0) {
    // Only the tiles that may hold anything need their zeros again.
    for (const TileMask::Box& b : tracked_->Boxes({0, 0, w, h}))
      for (int y = b.y0; y < b.y1; ++y) std::fill_n(target_.Row(y) + b.x0, b.x1 - b.x0, 0u);
    tracked_->SetNone(w, h);
    return;
  }
  for (int y = 0; y < h; ++y) std::fill_n(target_.Row(y), w, fill.pixel);
  if (tracked_) tracked_->SetAll(w, h);
}

void Painter::DrawImage(const ImagePtr& image, const Quad& quad, const DrawOptions& options) {
  if (image) Draw({image.get(), image}, quad, options);
}

void Painter::DrawImage(const Image& image, const Quad& quad, const DrawOptions& options) {
  Draw({&image, nullptr}, quad, options);
}

void Painter::FillRect(const Quad& quad, Color color, const DrawOptions& options) {
  if (!pixmanTarget_ || quad.size.x == 0 || quad.size.y == 0) return;
  DrawOptions o = options;
  o.tint = options.tint * color;
  // A rectangle has no pixels of its own for the light shader to brighten,
  // so the light falls on its colour: colour × (1 + gain), as on a picture.
  if (o.material && renderer_.Shaders().Resolve(o.material->Shader()) == ShaderKind::Light) {
    const Color gain = renderer_.LightGain(lightLayer_);
    o.tint = ClampColor({o.tint.r * (1 + gain.r), o.tint.g * (1 + gain.g), o.tint.b * (1 + gain.b), o.tint.a});
    o.material = nullptr;
  }
  const bool plain = !o.fill && !o.gradient && !o.tone && !o.material && quad.transform.AxisAligned();
  if (plain) {
    const LocalRect e = LocalEdges(quad);
    const Vec2 a = quad.transform.Apply({float(e.left), float(e.top)});
    const Vec2 b = quad.transform.Apply({float(e.right), float(e.bottom)});
    Box box{int(std::lround(std::min(a.x, b.x))), int(std::lround(std::min(a.y, b.y))),
            int(std::lround(std::max(a.x, b.x))), int(std::lround(std::max(a.y, b.y)))};
    box = Intersect(box, {clipX0_, clipY0_, clipX1_, clipY1_});
    const Color c = ClampColor({o.tint.r, o.tint.g, o.tint.b, o.tint.a * o.alpha});
    if (box.Empty() || c.a <= 0) return;
    pixman_color_t pc{To16(c.r * c.a), To16(c.g * c.a), To16(c.b * c.a), To16(c.a)};
    // Opaque over the whole target, it is all that remains of what lay beneath.
    if (o.blend == BlendMode::Normal && pc.alpha == 0xffff && Whole(box, target_)) {
      pending_ = Pending{true, 0, {pc.red, pc.green, pc.blue, pc.alpha}};
      return;
    }
    Settle();
    BeforePixman();
    Marked(box.x0, box.y0, box.x1, box.y1);
    // Pixman's 8-bit pixel of the colour, drawn by our wider loop (a flash over the whole screen).
    const uint32_t pixel = uint32_t(pc.alpha >> 8) << 24 | uint32_t(pc.red >> 8) << 16 | uint32_t(pc.green >> 8) << 8 |
                           uint32_t(pc.blue >> 8);
    if (o.blend == BlendMode::Normal && BestBilinearPath() == BilinearPath::Avx2) {
      ForBands(double(box.x1 - box.x0) * (box.y1 - box.y0) >= 65536 ? renderer_.Bands() : nullptr, box.y0, box.y1,
               64, [&](int y0, int y1) { OverSolid(target_, box.x0, y0, box.x1, y1, pixel); });
      return;
    }
    PixmanRef solid(pixman_image_create_solid_fill(&pc));
    pixman_image_composite32(PixmanOp(o.blend), solid.get(), nullptr, pixmanTarget_, 0, 0, 0, 0, box.x0, box.y0, box.x1 - box.x0,
                             box.y1 - box.y0);
    return;
  }
  // Effects and rotation need pixels: a white picture at the drawn size.
  const double scale = quad.transform.MeanScale();
  const int w = std::clamp(int(std::lround(std::abs(quad.size.x) * scale)), 1, 4096);
  const int h = std::clamp(int(std::lround(std::abs(quad.size.y) * scale)), 1, 4096);
  static const ImagePtr kWhiteKey = std::make_shared<const Image>(1, 1);
  ImageCache::Key key{kWhiteKey.get(), ImageCache::Kind::Scaled, {double(w), double(h), -1}};
  ImagePtr white = renderer_.Cache().Find(key, kWhiteKey);
  if (!white) {
    auto made = std::make_shared<Image>(w, h);
    std::fill(reinterpret_cast<uint32_t*>(made->pixels.data()),
              reinterpret_cast<uint32_t*>(made->pixels.data()) + size_t(w) * h, 0xffffffffu);
    white = made;
    renderer_.Cache().Store(key, kWhiteKey, white);
  }
  Quad q = quad;
  q.source = {};
  Draw({white.get(), white, true}, q, o);
}

Painter::Source Painter::Effected(Source s, const Quad& quad, const DrawOptions& options, ShaderKind kind,
                                  Quad& adjusted) {
  const bool tone = options.tone && options.tone->enabled && options.tone->factor > 0;
  const bool gradient = options.gradient && options.gradient->enabled;
  const bool grey = kind == ShaderKind::Grayscale;
  const bool lit = kind == ShaderKind::Light;
  if (!tone && !gradient && !grey && !lit) return s;

  // Effects work on the picked rectangle only: an atlas is not toned whole,
  // and a gradient spans the sprite, not its atlas.
  const Image& img = *s.image;
  Rect src = quad.source.Empty() ? Rect{0, 0, float(img.width), float(img.height)} : quad.source;
  const int ix = std::clamp(int(std::floor(src.x)), 0, img.width);
  const int iy = std::clamp(int(std::floor(src.y)), 0, img.height);
  const int iw = std::clamp(int(std::ceil(src.Right())), 0, img.width) - ix;
  const int ih = std::clamp(int(std::ceil(src.Bottom())), 0, img.height) - iy;
  if (iw <= 0 || ih <= 0) return s;
  adjusted.source = {src.x - ix, src.y - iy, src.width, src.height};

  const Color gain = renderer_.LightGain(lightLayer_);
  const float amount = grey && options.material ? options.material->GetFloat("_EffectAmount", 1) : 0;
  if (s.shared) {
    ImagePtr p = renderer_.Cropped(s.shared, ix, iy, iw, ih);
    if (tone) p = renderer_.Tone(p, *options.tone);
    if (gradient) p = renderer_.Gradient(p, *options.gradient);
    if (grey) p = renderer_.Tone(p, {true, ToneMode::Grayscale, amount});
    if (lit) p = renderer_.Lit(p, gain);
    return {p.get(), p};
  }
  Image work(iw, ih);
  for (int row = 0; row < ih; ++row) std::memcpy(work.Row(row), img.Row(iy + row) + ix, size_t(iw) * 4);
  BandPool* bands = renderer_.Bands();
  if (tone) work = ApplyTone(work, options.tone->mode, options.tone->factor, bands);
  if (gradient) work = ApplyGradient(work, *options.gradient, bands);
  if (grey && amount > 0) work = ApplyTone(work, ToneMode::Grayscale, amount, bands);
  if (lit) work = ApplyLight(work, gain, bands);
  auto held = std::make_shared<const Image>(std::move(work));
  keepAlive_.push_back(held);
  return {held.get(), nullptr};
}

void Painter::Draw(Source source, const Quad& quad, const DrawOptions& options) {
  if (!pixmanTarget_ || !source.image || source.image->Empty()) return;
  if (source.image == &target_) Settle();
  const ShaderKind kind =
      options.material ? renderer_.Shaders().Resolve(options.material->Shader()) : ShaderKind::Default;
  Color tint = options.tint;
  tint.a *= options.alpha;
  BlendMode blend = options.blend;
  ApplyParticleShader(kind, options.material, tint, blend);
  tint = ClampColor(tint);
  if (tint.a <= 0) return;

  Quad q = quad;
  Source s = Effected(source, quad, options, kind, q);
  // All zero (a "no layer" picture): every blend leaves the target as it was.
  if (s.shared && renderer_.Blank(s.shared)) return;
  // What is known of where the picture holds anything; an effected copy is another picture.
  const TileMask* coverage = s.image == source.image && options.coverage && options.coverage->Fits(*s.image)
                                 ? options.coverage
                                 : nullptr;
  if (coverage && coverage->None()) return;
  if (q.source.Empty()) q.source = {0, 0, float(s.image->width), float(s.image->height)};

  if (options.fill && options.fill->amount < 1) {
    const Fill& f = *options.fill;
    const float a = f.amount;
    if (a <= 0) return;
    if (f.method == FillMethod::Horizontal) {
      const bool fromLeft = f.origin == 0;
      q.pivot.x = fromLeft ? quad.pivot.x / a : 1 - (1 - quad.pivot.x) / a;
      if (!fromLeft) q.source.x += (1 - a) * q.source.width;
      q.size.x *= a;
      q.source.width *= a;
    } else if (f.method == FillMethod::Vertical) {
      const bool fromBottom = f.origin == 0;
      // Keep the edge at the origin side as displayed; in y-up space the
      // bottom is the rectangle's smaller y.
      const bool keepSmallY = fromBottom == q.yUp;
      q.pivot.y = keepSmallY ? quad.pivot.y / a : 1 - (1 - quad.pivot.y) / a;
      if (fromBottom) q.source.y += (1 - a) * q.source.height;
      q.size.y *= a;
      q.source.height *= a;
    } else {
      Compose(s, q, tint, blend, &f);
      return;
    }
  }
  Compose(s, q, tint, blend, nullptr, coverage);
}

// Where a draw lands: the whole-pixel crop of the source it reads, the map
// from that crop to target pixels, and the target pixels it covers.
struct Painter::Placement {
  Rect src;                 // the source rectangle, clamped to the picture
  int ix, iy, iw, ih;       // its whole-pixel crop
  LocalRect edges;          // the quad's rectangle in its own space
  Affine m;                 // crop pixels to target pixels
  Vec2 corners[4];          // the source rectangle's corners on the target
  bool axisAligned;
  bool integerBlit;         // a plain copy at scale 1 on whole pixels
  Box quadBox;              // what the whole quad covers
  Box box;                  // the part of it inside the clip
  Box copyBox;              // the part of it on the target: what a pre-scaled copy holds
};

bool Painter::Place(const Image& img, const Quad& quad, Placement& p) const {
  Rect src = quad.source;
  src.x = std::clamp(src.x, 0.0f, float(img.width));
  src.y = std::clamp(src.y, 0.0f, float(img.height));
  src.width = std::min(src.width, float(img.width) - src.x);
  src.height = std::min(src.height, float(img.height) - src.y);
  if (src.Empty() || quad.size.x == 0 || quad.size.y == 0) return false;
  p.src = src;
  p.ix = int(std::floor(src.x)), p.iy = int(std::floor(src.y));
  p.iw = std::min(img.width, int(std::ceil(src.Right()))) - p.ix;
  p.ih = std::min(img.height, int(std::ceil(src.Bottom()))) - p.iy;
  if (p.iw <= 0 || p.ih <= 0) return false;

  p.edges = LocalEdges(quad);
  const LocalRect& e = p.edges;
  const double sw = quad.size.x / src.width, sh = quad.size.y / src.height;
  const Affine local = quad.yUp ? Affine{sw, 0, 0, -sh, e.left, e.bottom} : Affine{sw, 0, 0, sh, e.left, e.top};
  // Pixman image coordinates (from the integer crop corner) to target pixels.
  p.m = quad.transform * local * Affine::Translate(p.ix - src.x, p.iy - src.y);
  const Affine& m = p.m;
  if (!m.Invertible()) return false;

  const double u0 = src.x - p.ix, v0 = src.y - p.iy, u1 = u0 + src.width, v1 = v0 + src.height;
  Vec2* c = p.corners;
  c[0] = m.Apply({float(u0), float(v0)});
  c[1] = m.Apply({float(u1), float(v0)});
  c[2] = m.Apply({float(u1), float(v1)});
  c[3] = m.Apply({float(u0), float(v1)});
  p.axisAligned = m.AxisAligned() && m.xx > 0 && m.yy > 0;
  if (p.axisAligned) {
    p.quadBox = {int(std::lround(c[0].x)), int(std::lround(c[0].y)), int(std::lround(c[2].x)), int(std::lround(c[2].y))};
  } else {
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int k = 0; k < 4; ++k) {
      minX = std::min(minX, c[k].x), maxX = std::max(maxX, c[k].x);
      minY = std::min(minY, c[k].y), maxY = std::max(maxY, c[k].y);
    }
    p.quadBox = {int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
  }
  p.box = Intersect(p.quadBox, {clipX0_, clipY0_, clipX1_, clipY1_});
  if (p.box.Empty()) return false;
  p.copyBox = Intersect(p.quadBox, {0, 0, target_.width, target_.height});
  p.integerBlit = p.axisAligned && std::abs(m.xx - 1) < 1e-6 && std::abs(m.yy - 1) < 1e-6 && NearInteger(c[0].x) &&
                  NearInteger(c[0].y);
  return true;
}

// Radial fills draw through a coverage mask over the clipped box whose
// pixels carry the tint.
Image Painter::RadialMask(const Quad& quad, const Placement& p, const Fill& radial, Color tint) {
  const Box& box = p.box;
  Image mask(box.x1 - box.x0, box.y1 - box.y0);
  cairo_surface_t* ms =
      cairo_image_surface_create_for_data(mask.pixels.data(), CAIRO_FORMAT_ARGB32, mask.width, mask.height, mask.stride);
  cairo_t* cr = cairo_create(ms);
  cairo_translate(cr, -box.x0, -box.y0);
  const Affine& t = quad.transform;
  cairo_matrix_t cm{t.xx, t.yx, t.xy, t.yy, t.x0, t.y0};
  cairo_transform(cr, &cm);
  cairo_rectangle(cr, p.edges.left, p.edges.top, quad.size.x, quad.size.y);
  cairo_clip(cr);
  double cu, cv, start, sweep;
  RadialGeometry(radial, cu, cv, start, sweep);
  // Radius 2 in unit space reaches past every corner, so the chords of the
  // arc stay outside the rectangle.
  const Vec2 centre = DisplayToLocal(quad, cu, cv);
  cairo_move_to(cr, centre.x, centre.y);
  const int steps = std::max(2, int(std::ceil(std::abs(sweep) / 10)));
  for (int i = 0; i <= steps; ++i) {
    const double a = (start + sweep * i / steps) * kPi / 180;
    const Vec2 q = DisplayToLocal(quad, cu + 2 * std::cos(a), cv + 2 * std::sin(a));
    cairo_line_to(cr, q.x, q.y);
  }
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(ms);
  cairo_surface_destroy(ms);
  return mask;
}

// A stable scale is worth a pre-scaled copy: afterwards the draw is a blit.
// The copy samples exactly what the direct draw would, so the first frame
// (drawn directly) and later ones (from the copy) match. Null until the same
// scale repeats, and for draws that gain nothing from it. Only the part on
// the target is made: a picture pulsing with the beat reaches past the
// screen's edges at every size but its rest. Past the budget a draw that
// `drawsDirect` (the box filter writing the target itself) takes no copy:
// making one for the draw would only add a blit.
ImagePtr Painter::ScaledCopy(const Source& source, const Placement& p, bool drawsDirect) {
  if (!p.axisAligned || p.integerBlit || !source.shared) return nullptr;
  const Box& qb = p.quadBox;
  if (double(qb.x1 - qb.x0) * (qb.y1 - qb.y0) > 4.0 * target_.width * target_.height) return nullptr;
  const Box& cb = p.copyBox;
  const int w = cb.x1 - cb.x0, h = cb.y1 - cb.y0;
  if (w <= 0 || h <= 0) return nullptr;
  const Affine& m = p.m;
  // Relative to the quad's box, so a picture moved by whole pixels keeps its copy.
  ImageCache::Key key{source.image,
                      ImageCache::Kind::Scaled,
                      {p.src.x, p.src.y, p.src.width, p.src.height, m.xx, m.yy, m.x0 - qb.x0, m.y0 - qb.y0,
                       double(cb.x0 - qb.x0), double(cb.y0 - qb.y0), double(w), double(h)}};
  ImageCache& cache = renderer_.Cache();
  ImagePtr scaled = cache.Find(key, source.shared);
  if (!scaled && cache.Repeats(key, source.shared)) {
    const size_t bytes = size_t(w) * h * 4;
    const bool hold = cache.HoldsScaled(bytes);
    if (!hold && drawsDirect) {
      cache.Remade(key, source.shared, bytes);
      return nullptr;
    }
    // Both ways write every pixel, so a reused picture needs no clearing.
    std::shared_ptr<Image> made = hold ? std::make_shared<Image>(w, h) : renderer_.Scratch(w, h);
    FilterParams box;
    BoxParams(m.xx, m.yy, box);
    // In row bands; a band the filter cannot fetch leaves the whole copy to pixman.
    std::atomic<bool> fetched{box.data != nullptr};
    if (box.data) {
      const BoxFilterSource crop = CropOf(*source.image, p.ix, p.iy, p.iw, p.ih);
      const pixman_transform_t toSource = PixmanTransform(m.Inverse(), cb.x0, cb.y0);
      ForBands(renderer_.Bands(), 0, h, 64, [&](int y0, int y1) {
        if (!BoxFilterFetch(crop, toSource, box.data, 0, y0, w, y1 - y0,
                            made->pixels.data() + static_cast<size_t>(y0) * made->stride, made->stride))
          fetched = false;
      });
    }
    if (!fetched) {
      PixmanRef from = Wrap(*source.image, p.ix, p.iy, p.iw, p.ih);
      SetTransform(from.get(), m.Inverse(), cb.x0, cb.y0);
      SetFilter(from.get(), m.xx, m.yy);
      pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
      PixmanRef to = Wrap(*made);
      pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, w, h);
    }
    scaled = made;
    if (hold)
      cache.Store(key, source.shared, scaled);
    else
      cache.Remade(key, source.shared, bytes);
  }
  return scaled;
}

// Turned pictures, and scaled ones that are faded or tinted, go through the
// renderer's own bilinear loop: pixman would take its generic fetcher for
// them. An opaque white scaled draw stays with pixman's fast path. A
// pre-scaled copy is painted by the same loop, so the picture does not
// change when the copy takes over. False when the draw is pixman's.
bool Painter::ComposeBilinear(const Source& source, const Placement& p, const ImagePtr& scaled, Color tint,
                              BlendMode blend) {
  // The loop adds or blends "over"; pixman screens.
  if (!BilinearLoopAvailable() || blend == BlendMode::SoftAdditive) return false;
  const Affine& m = p.m;
  double scaleX = std::hypot(m.xx, m.yx), scaleY = std::hypot(m.xy, m.yy);
  // A turned picture drawn well below its size is sampled from halved copies
  // of its crop, as from mipmap levels, until bilinear sampling suffices.
  ImagePtr reduced;
  Affine reducedToTarget = m;
  if (!p.axisAligned && source.shared) {
    for (int level = 0; level < 8 && (scaleX < 0.75 || scaleY < 0.75); ++level) {
      reduced = renderer_.Halved(reduced ? reduced : renderer_.Cropped(source.shared, p.ix, p.iy, p.iw, p.ih));
      reducedToTarget = reducedToTarget * Affine::Scale(2, 2);
      scaleX *= 2;
      scaleY *= 2;
    }
  }
  const bool bilinearScale = scaleX >= 0.75 && scaleY >= 0.75;
  if (!(scaled || (!p.integerBlit && bilinearScale)) || (p.axisAligned && tint.IsWhite() && tint.a >= 1)) return false;
  const Image& from = scaled ? *scaled : reduced ? *reduced : *source.image;
  const bool whole = scaled || reduced;
  const int fx = whole ? 0 : p.ix, fy = whole ? 0 : p.iy;
  const int fw = whole ? from.width : p.iw, fh = whole ? from.height : p.ih;
  const Affine inverse = scaled ? Affine::Translate(-p.copyBox.x0, -p.copyBox.y0) : reducedToTarget.Inverse();
  BilinearPaint paint;
  const float channels[4] = {tint.b * tint.a, tint.g * tint.a, tint.r * tint.a, tint.a};
  for (int i = 0; i < 4; ++i) paint.factors[i] = static_cast<uint16_t>(std::lround(channels[i] * 256));
  paint.additive = blend == BlendMode::Additive;
  paint.padEdges = p.axisAligned;
  // Halved copies of one colour are that colour; an effected copy is not the source.
  paint.uniform = source.uniform && !scaled;
  const Box& box = p.box;
  ForBands(renderer_.Bands(), box.y0, box.y1, 32, [&](int y0, int y1) {
    BlendBilinear(from, fx, fy, fw, fh, inverse, target_, box.x0, y0, box.x1, y1, paint);
  });
  return true;
}

// Pixman draws the rest; the operators follow the blend, the tint and what
// is known of the picture.
void Painter::ComposePixman(const Source& source, const Placement& p, const ImagePtr& scaled, Color tint,
                            BlendMode blend, const Image* radialMask, const TileMask* drawn) {
  const Image& img = *source.image;
  const Affine& m = p.m;
  const Box& box = p.box;
  const bool white = tint.IsWhite();
  const bool opaque = source.shared && renderer_.Opaque(source.shared);
  // Each band sets up its own pixman images: they carry state pixman updates
  // as it draws, so threads must not share them.
  auto sourceImage = [&]() {
    if (scaled) return Wrap(*scaled);
    PixmanRef from = Wrap(img, p.ix, p.iy, p.iw, p.ih);
    if (!p.integerBlit) {
      SetTransform(from.get(), m.Inverse());
      SetFilter(from.get(), std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
      // Axis-aligned quads end on whole pixels with their edge pixels
      // repeated; turned ones fade out at their edges, which smooths them.
      pixman_image_set_repeat(from.get(), p.axisAligned ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    }
    return from;
  };
  // Source pixel = target pixel - offset.
  const int srcOffX = scaled ? p.copyBox.x0 : p.integerBlit ? p.quadBox.x0 : 0;
  const int srcOffY = scaled ? p.copyBox.y0 : p.integerBlit ? p.quadBox.y0 : 0;
  const int w = box.x1 - box.x0;
  // A picture drawn smaller along the axes, white (faded or not): the box
  // filter fetches what pixman's would, within a level; opaque and unfaded, that is the
  // result, else pixman composites the fetched band as it would its own.
  FilterParams boxFilter;
  if (!scaled && !p.integerBlit && !radialMask && p.axisAligned && blend == BlendMode::Normal && white)
    BoxParams(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy), boxFilter);
  const bool boxIsResult = opaque && tint.a >= 1;
  const pixman_transform_t boxTransform = PixmanTransform(m.Inverse());
  // A plain copy of a picture that holds anything only in some tiles draws
  // those alone: every blend leaves the target as it was under a zero pixel.
  std::vector<TileMask::Box> parts;
  const bool partial = drawn && p.integerBlit && !scaled && !radialMask && !opaque;
  if (partial) {
    const int dx = p.quadBox.x0 - p.ix, dy = p.quadBox.y0 - p.iy;
    for (const TileMask::Box& b : drawn->Boxes({box.x0 - dx, box.y0 - dy, box.x1 - dx, box.y1 - dy}))
      parts.push_back({b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy});
    if (parts.empty()) return;
  }

  auto band = [&](int y0, int y1) {
    const BoxFilterSource crop = CropOf(img, p.ix, p.iy, p.iw, p.ih);
    if (boxFilter.data && boxIsResult &&
        BoxFilterFetch(crop, boxTransform, boxFilter.data, box.x0, y0, w, y1 - y0,
                       target_.pixels.data() + static_cast<size_t>(y0) * target_.stride +
                           static_cast<size_t>(box.x0) * 4,
                       target_.stride))
      return;
    const PixmanRef dst = Wrap(target_);
    if (boxFilter.data && !boxIsResult && !radialMask) {
      // Fetched a few rows at a time into one buffer a thread keeps: a
      // full-screen picture a draw would be mapped and faulted in anew.
      constexpr int kRows = 64;
      thread_local std::vector<uint32_t> fetched;
      fetched.resize(size_t(w) * kRows);
      const PixmanRef mask = tint.a < 1 ? AlphaMask(tint.a) : PixmanRef();
      // Rows the box filter cannot take (pixman's overflow) are left to pixman below.
      for (; y0 < y1; y0 += kRows) {
        const int rows = std::min(kRows, y1 - y0);
        if (!BoxFilterFetch(crop, boxTransform, boxFilter.data, box.x0, y0, w, rows,
                            reinterpret_cast<uint8_t*>(fetched.data()), w * 4))
          break;
        const PixmanRef src(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, rows, fetched.data(), w * 4));
        pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, box.x0, y0, w, rows);
      }
      if (y0 >= y1) return;
    }
    // The band's rectangles to draw: all of it, or only its part in each drawn tile run.
    auto eachPart = [&](auto&& draw) {
      if (!partial) return draw(box.x0, y0, box.x1, y1);
      for (const TileMask::Box& b : parts)
        if (b.y0 < y1 && y0 < b.y1) draw(b.x0, std::max(y0, b.y0), b.x1, std::min(y1, b.y1));
    };
    PixmanRef src = sourceImage();
    const PixmanRef coverage = radialMask ? Wrap(*radialMask) : PixmanRef();
    auto run = [&](pixman_op_t op, pixman_image_t* maskImage) {
      eachPart([&](int x0, int ya, int x1, int yb) {
        pixman_image_composite32(op, src.get(), maskImage, dst.get(), x0 - srcOffX, ya - srcOffY, x0 - box.x0,
                                 ya - box.y0, x0, ya, x1 - x0, yb - ya);
      });
    };
    if (radialMask) {
      // The mask holds the premultiplied tint: its alpha alone, or per channel.
      if (blend == BlendMode::Normal && !white) {
        run(PIXMAN_OP_OUT_REVERSE, coverage.get());
        pixman_image_set_component_alpha(coverage.get(), 1);
        run(PIXMAN_OP_ADD, coverage.get());
      } else {
        if (!white) pixman_image_set_component_alpha(coverage.get(), 1);
        run(PixmanOp(blend), coverage.get());
      }
      return;
    }
    if (blend != BlendMode::Normal) {
      const PixmanRef mask = white ? (tint.a < 1 ? AlphaMask(tint.a) : PixmanRef()) : ChannelMask(tint);
      run(PixmanOp(blend), mask.get());
      return;
    }
    if (white && tint.a >= 1 && !opaque && p.integerBlit && BestBilinearPath() == BilinearPath::Avx2) {
      // A plain copy "over": our eight-pixel loop, pixman's rounding; pixman
      // reads nothing past the crop, so neither does it.
      const int dx = srcOffX - p.ix, dy = srcOffY - p.iy;
      eachPart([&](int x0, int ya, int x1, int yb) {
        OverPicture(img, dx, dy, target_, std::max(x0, p.ix + dx), std::max(ya, p.iy + dy),
                    std::min(x1, p.ix + p.iw + dx), std::min(yb, p.iy + p.ih + dy));
      });
      return;
    }
    if (white) {
      const PixmanRef mask = tint.a < 1 ? AlphaMask(tint.a) : PixmanRef();
      run(opaque && p.axisAligned && tint.a >= 1 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, mask.get());
      return;
    }
    // A coloured tint over what lies beneath: first take away what the
    // picture covers (by its tinted alpha), then add its tinted colours.
    const PixmanRef alpha = AlphaMask(tint.a);
    run(PIXMAN_OP_OUT_REVERSE, alpha.get());
    const PixmanRef channels = ChannelMask(tint);
    run(PIXMAN_OP_ADD, channels.get());
  };
  // Splitting pays only for large areas.
  ForBands(double(w) * (box.y1 - box.y0) >= 65536 ? renderer_.Bands() : nullptr, box.y0, box.y1, 64, band);
}

// One picture onto the target: where it lands, then the way it is drawn.
void Painter::Compose(const Source& source, const Quad& quad, Color tint, BlendMode blend, const Fill* radial,
                      const TileMask* coverage) {
  Placement p;
  if (!Place(*source.image, quad, p)) return;
  // An opaque, unfaded, upright picture over the whole target writes every
  // pixel without reading one (pixman's SRC or the box filter's result below).
  if (pending_) {
    if (!radial && blend == BlendMode::Normal && tint.IsWhite() && tint.a >= 1 && p.axisAligned &&
        Whole(p.box, target_) && source.shared && renderer_.Opaque(source.shared))
      pending_.reset();
    else
      Settle();
  }
  Marked(p.box.x0, p.box.y0, p.box.x1, p.box.y1);
  BeforePixman();
  if (radial) {
    const Image mask = RadialMask(quad, p, *radial, tint);
    ComposePixman(source, p, nullptr, tint, blend, &mask);
    return;
  }
  // An opaque, unfaded picture drawn smaller is the box filter's result as it stands.
  const bool drawsDirect = blend == BlendMode::Normal && tint.IsWhite() && tint.a >= 1 && p.axisAligned &&
                           Reduces(p.m.xx, p.m.yy) && source.shared && renderer_.Opaque(source.shared);
  const ImagePtr scaled = ScaledCopy(source, p, drawsDirect);
  if (ComposeBilinear(source, p, scaled, tint, blend)) return;
  ComposePixman(source, p, scaled, tint, blend, nullptr, coverage);
}

void Painter::DrawParticles(std::span<const Particle> particles, const ImagePtr& sprite, const ParticleStyle& style) {
  if (!pixmanTarget_ || !sprite || sprite->Empty() || particles.empty()) return;
  Settle();
  const ShaderKind kind = style.material ? renderer_.Shaders().Resolve(style.material->Shader()) : ShaderKind::Default;
  BlendMode blend = style.blend;
  Color tint = Color::White();
  ApplyParticleShader(kind, style.material, tint, blend);
  BeforePixman();
  const Rect src = style.source.Empty() ? Rect{0, 0, float(sprite->width), float(sprite->height)} : style.source;
  const double scale = style.transform.MeanScale();
  const double baseAngle = std::atan2(style.transform.yx, style.transform.xx) * 180 / kPi;
  ImageCache& cache = renderer_.Cache();

  for (const Particle& p : particles) {
    const double px = std::clamp(double(p.size) * scale, double(style.minSizePixels), double(style.maxSizePixels));
    const int size = int(std::lround(px));
    if (size <= 0) continue;
    const Color c = ClampColor(p.color * tint);
    if (c.a <= 0) continue;
    // Variants by whole-pixel size and 64 angle steps: particles vary
    // smoothly, so a few hundred small copies serve a whole system.
    double angle = std::fmod(baseAngle + p.rotation, 360.0);
    if (angle < 0) angle += 360;
    const int step = int(std::lround(angle / 360.0 * 64)) % 64;
    ImageCache::Key key{
        sprite.get(), ImageCache::Kind::Sprite, {src.x, src.y, src.width, src.height, double(size), double(step)}};
    ImagePtr variant = cache.Find(key, sprite);
    if (!variant) {
      const int side = step == 0 ? size : int(std::ceil(size * std::sqrt(2.0))) + 2;
      auto made = std::make_shared<Image>(side, side);
      {
        Painter inner(renderer_, *made);
        Quad q;
        q.size = {float(size), float(size)};
        q.source = src;
        q.transform = Affine::Translate(side / 2.0, side / 2.0) * Affine::Rotate(step * 360.0 / 64);
        inner.Compose({sprite.get(), nullptr}, q, Color::White(), BlendMode::Normal, nullptr);
      }
      variant = made;
      cache.Store(key, sprite, variant);
    }
    const Vec2 centre = style.transform.Apply(p.position);
    const int x0 = int(std::lround(centre.x - variant->width / 2.0));
    const int y0 = int(std::lround(centre.y - variant->height / 2.0));
    const int xa = std::max(clipX0_, x0), xb = std::min(clipX1_, x0 + variant->width);
    const int ya = std::max(clipY0_, y0), yb = std::min(clipY1_, y0 + variant->height);
    if (xa >= xb || ya >= yb) continue;
    Marked(xa, ya, xb, yb);
    // 0..256 factors of the premultiplied tint.
    const uint32_t factors[4] = {uint32_t(std::lround(c.b * c.a * 256)), uint32_t(std::lround(c.g * c.a * 256)),
                                 uint32_t(std::lround(c.r * c.a * 256)), uint32_t(std::lround(c.a * 256))};
    for (int y = ya; y < yb; ++y)
      BlendSpan(variant->Row(y - y0) + (xa - x0), target_.Row(y) + xa, xb - xa, factors, blend);
  }
}

void Painter::DrawLine(std::span<const Vec2> points, const LineStyle& style) {
  if (!pixmanTarget_ || points.size() < 2 || style.width <= 0) return;
  cairo_t* cr = cairo_create(CairoTarget());
  Marked(clipX0_, clipY0_, clipX1_, clipY1_);
  cairo_rectangle(cr, clipX0_, clipY0_, clipX1_ - clipX0_, clipY1_ - clipY0_);
  cairo_clip(cr);
  const Affine& t = style.transform;
  std::vector<Vec2> px;
  px.reserve(points.size());
  for (const Vec2& p : points) px.push_back(t.Apply(p));
  cairo_move_to(cr, px[0].x, px[0].y);
  for (size_t i = 1; i < px.size(); ++i) cairo_line_to(cr, px[i].x, px[i].y);
  cairo_set_line_width(cr, style.width * t.MeanScale());
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const Color a = ClampColor(style.startColor), b = ClampColor(style.endColor);
  cairo_pattern_t* pattern = nullptr;
  if (a == b) {
    cairo_set_source_rgba(cr, a.r, a.g, a.b, a.a);
  } else {
    pattern = cairo_pattern_create_linear(px.front().x, px.front().y, px.back().x, px.back().y);
    cairo_pattern_add_color_stop_rgba(pattern, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, pattern);
  }
  cairo_set_operator(cr, style.blend == BlendMode::Additive       ? CAIRO_OPERATOR_ADD
                         : style.blend == BlendMode::SoftAdditive ? CAIRO_OPERATOR_SCREEN
                                                                  : CAIRO_OPERATOR_OVER);
  cairo_stroke(cr);
  if (pattern) cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
}

void Painter::CopyThrough(const Image& source, const Material* material) {
  if (!pixmanTarget_ || source.Empty()) return;
  Settle();
  Marked(0, 0, target_.width, target_.height);
  const ShaderKind kind = material ? renderer_.Shaders().Resolve(material->Shader()) : ShaderKind::Default;
  BeforePixman();
  const Image* from = &source;
  Image resized;
  if (source.width != target_.width || source.height != target_.height) {
    resized = Image(target_.width, target_.height);
    Painter p(renderer_, resized);
    Quad q;
    q.size = {float(target_.width), float(target_.height)};
    q.pivot = {0, 0};
    p.DrawImage(source, q);
    from = &resized;
  }
  switch (kind) {
    case ShaderKind::WaveFilter: {
      const Image* in = from;
      Image copy;
      if (in == &target_) {
        copy = target_;
        in = &copy;
      }
      ApplyWave(*in, target_, renderer_.GlobalFloat("_waveLength"), renderer_.GlobalFloat("_waveNumber"),
                material->GetFloat("_Phase", 0));
      return;
    }
    case ShaderKind::Grayscale:
      CopyRows(ApplyTone(*from, ToneMode::Grayscale, material->GetFloat("_EffectAmount", 1), renderer_.Bands()),
               target_);
      return;
    case ShaderKind::Light:
      CopyRows(ApplyLight(*from, renderer_.LightGain(lightLayer_), renderer_.Bands()), target_);
      return;
    default:
      if (from != &target_) CopyRows(*from, target_);
      return;
  }
}

}  // namespace engine
