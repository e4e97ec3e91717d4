/*
 * Derives altered copies of images (gradient, tone, light, crop, half size) and keeps them, so
 * asking again costs a lookup. Each derivation takes the same path: hand back the source if there
 * is nothing to do, look in the cache under source pointer, kind and parameters, else build the
 * copy and store it. Opacity verdicts share that cache, and every derivation but the gradient
 * files one for its new copy straight away. Gradient, tone and light passes run on the band pool,
 * which is null when single-threaded.
 */
#include "engine/render/Renderer2D.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Opacity verdicts are stored in the cache as marker images.
const ImagePtr& OpaqueMarker() {
  // The three markers hold the same kind of 1 x 1 image and are told apart by address alone, so
  // each must stay its own allocation for the whole run.
  static const ImagePtr marker = std::make_shared<const Image>(1, 1);
  return marker;
}
const ImagePtr& TranslucentMarker() {
  static const ImagePtr marker = std::make_shared<const Image>(1, 1);
  return marker;
}
const ImagePtr& BlankMarker() {
  static const ImagePtr marker = std::make_shared<const Image>(1, 1);
  return marker;
}

}  // namespace

Renderer2D::Renderer2D(LogSink log) { shaders_.SetLogSink(std::move(log)); }

void Renderer2D::SetThreads(int threads) {
  if (threads == Threads()) return;
  bands_ = threads > 1 ? std::make_unique<BandPool>(threads) : nullptr;
}

void Renderer2D::SetLogSink(LogSink log) { shaders_.SetLogSink(std::move(log)); }

float Renderer2D::GlobalFloat(const std::string& name, float fallback) const {
  auto it = globals_.find(name);
  return it == globals_.end() ? fallback : it->second;
}

// The sum is not clamped: white lights of 0.5 and 0.75 give a gain of 1.25 per channel. Alpha
// stays 0.
Color Renderer2D::LightGain(int layer) const {
  Color gain{0, 0, 0, 0};
  for (const Light& l : lights_) {
    if (!l.Lights(layer)) continue;
    gain.r += l.color.r * l.intensity;
    gain.g += l.color.g * l.intensity;
    gain.b += l.color.b * l.intensity;
  }
  return gain;
}

// No opacity is inherited here, so the first Opaque or Blank call on the result scans it.
ImagePtr Renderer2D::Gradient(const ImagePtr& source, const GradientEffect& e) {
  if (!source || !e.enabled) return source;
  ImageCache::Key key{source.get(),
                      ImageCache::Kind::Gradient,
                      {static_cast<double>(e.direction), e.offset, e.offset2.x, e.offset2.y, e.rotation,
                       double(e.color1.ToPremultipliedArgb()), double(e.color2.ToPremultipliedArgb())}};
  // Colours enter the key as their 8-bit pixels: closer colours draw alike.
  if (ImagePtr hit = cache_.Find(key, source)) return hit;
  auto made = std::make_shared<const Image>(ApplyGradient(*source, e, bands_.get()));
  cache_.Store(key, source, made);
  return made;
}

ImagePtr Renderer2D::Tone(const ImagePtr& source, const ToneEffect& e) {
  if (!source || !e.enabled || e.factor <= 0) return source;
  ImageCache::Key key{source.get(), ImageCache::Kind::Tone, {static_cast<double>(e.mode), e.factor}};
  if (ImagePtr hit = cache_.Find(key, source)) return hit;
  auto made = std::make_shared<const Image>(ApplyTone(*source, e.mode, e.factor, bands_.get()));
  cache_.Store(key, source, made);
  InheritOpacity(source, made);
  return made;
}

ImagePtr Renderer2D::Lit(const ImagePtr& source, Color gain) {
  if (!source || (gain.r == 0 && gain.g == 0 && gain.b == 0)) return source;
  ImageCache::Key key{source.get(), ImageCache::Kind::Light, {gain.r, gain.g, gain.b}};
  if (ImagePtr hit = cache_.Find(key, source)) return hit;
  auto made = std::make_shared<const Image>(ApplyLight(*source, gain, bands_.get()));
  cache_.Store(key, source, made);
  InheritOpacity(source, made);
  return made;
}

// The rectangle must lie inside the source, as nothing here clips it.
ImagePtr Renderer2D::Cropped(const ImagePtr& source, int x, int y, int w, int h) {
  if (!source || (x == 0 && y == 0 && w == source->width && h == source->height)) return source;
  ImageCache::Key key{source.get(), ImageCache::Kind::Crop, {double(x), double(y), double(w), double(h)}};
  if (ImagePtr hit = cache_.Find(key, source)) return hit;
  auto made = std::make_shared<Image>(w, h);
  for (int row = 0; row < h; ++row) std::memcpy(made->Row(row), source->Row(y + row) + x, static_cast<size_t>(w) * 4);
  cache_.Store(key, source, made);
  InheritOpacity(source, made);
  return made;
}

ImagePtr Renderer2D::Halved(const ImagePtr& source) {
  if (!source || source->Empty()) return source;
  ImageCache::Key key{source.get(), ImageCache::Kind::Half, {}};
  if (ImagePtr hit = cache_.Find(key, source)) return hit;
  const Image& from = *source;
  auto made = std::make_shared<Image>((from.width + 1) / 2, (from.height + 1) / 2);
  for (int y = 0; y < made->height; ++y) {
    const uint32_t* r0 = from.Row(2 * y);
    const uint32_t* r1 = from.Row(std::min(2 * y + 1, from.height - 1));
    uint32_t* out = made->Row(y);
    for (int x = 0; x < made->width; ++x) {
      // An odd edge samples its last column twice: at width 5 the copy is 3 wide, and x = 2 reads
      // column 4 for both taps.
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, from.width - 1);
      // Two channels at a time, each in its own 16 bits.
      auto sum = [&](uint32_t mask, int shift) {
        return ((r0[x0] >> shift) & mask) + ((r0[x1] >> shift) & mask) + ((r1[x0] >> shift) & mask) +
               ((r1[x1] >> shift) & mask);
      };
      // Four bytes plus the rounding 2 reach at most 1022, so no sum spills into its neighbour;
      // the mask drops bits shifted down from the upper one. Samples 10, 11, 11, 11 give 45 >> 2 =
      // 11.
      const uint32_t rb = (sum(0xff00ff, 0) + 0x20002) >> 2 & 0xff00ff;
      const uint32_t ag = (sum(0xff00ff, 8) + 0x20002) >> 2 & 0xff00ff;
      out[x] = rb | ag << 8;
    }
  }
  cache_.Store(key, source, made);
  InheritOpacity(source, made);
  return made;
}

std::shared_ptr<Image> Renderer2D::Scratch(int w, int h) {
  // A count above 1 means an earlier caller still holds the buffer, so it keeps that one and a
  // fresh image takes its place here.
  if (!scratch_ || scratch_.use_count() > 1) scratch_ = std::make_shared<Image>();
  Image& s = *scratch_;
  s.width = w;
  s.height = h;
  s.stride = w * 4;
  s.pixels.resize(static_cast<size_t>(w) * h * 4);
  return scratch_;
}

const ImagePtr& Renderer2D::Coverage(const ImagePtr& source) {
  ImageCache::Key key{source.get(), ImageCache::Kind::Opaque, {}};
  // The function returns a reference, so the hit is mapped back to a static marker; the local
  // pointer would dangle.
  if (ImagePtr hit = cache_.Find(key, source))
    return hit == OpaqueMarker() ? OpaqueMarker() : hit == BlankMarker() ? BlankMarker() : TranslucentMarker();
  // An empty image starts with both flags false and so counts as translucent. Otherwise the scan
  // stops once both have fallen.
  bool opaque = !source->Empty(), blank = !source->Empty();
  for (int y = 0; (opaque || blank) && y < source->height; ++y) {
    const uint32_t* row = source->Row(y);
    for (int x = 0; x < source->width && (opaque || blank); ++x) {
      opaque = opaque && (row[x] >> 24) == 0xff;
      // The whole pixel is tested, not just alpha: colour with zero alpha still shows when added
      // to a target.
      blank = blank && row[x] == 0;
    }
  }
  const ImagePtr& verdict = opaque ? OpaqueMarker() : blank ? BlankMarker() : TranslucentMarker();
  cache_.Store(key, source, verdict);
  return verdict;
}

bool Renderer2D::Opaque(const ImagePtr& source) { return source && Coverage(source) == OpaqueMarker(); }

bool Renderer2D::Blank(const ImagePtr& source) { return source && Coverage(source) == BlankMarker(); }

// Files the verdict under the key Coverage looks up, so the copy is not scanned. The source may
// be, if it has no cached verdict yet. Anything but opaque is stored as translucent.
void Renderer2D::InheritOpacity(const ImagePtr& from, const ImagePtr& to) {
  ImageCache::Key key{to.get(), ImageCache::Kind::Opaque, {}};
  cache_.Store(key, to, Opaque(from) ? OpaqueMarker() : TranslucentMarker());
}

}  // namespace engine
