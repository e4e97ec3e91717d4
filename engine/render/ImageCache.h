#pragma once
// Derived images kept between frames: pre-scaled copies, effected copies,
// particle sprite variants. An entry is keyed by the source image's identity
// (its address, checked against a weak reference so a freed and reallocated
// image never matches) and the parameters that made it. Sources handed out as
// ImagePtr are taken to be immutable; a picture that changes in place, like a
// render target, must not be cached. Entries unused for a while are dropped.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>

#include "engine/render/Image.h"

namespace engine {

class ImageCache {
 public:
  enum class Kind : int { Scaled, Gradient, Tone, Light, Sprite, Opaque, Crop, Half };

  struct Key {
    const Image* source = nullptr;
    Kind kind = Kind::Scaled;
    std::array<double, 10> params{};
    auto operator<=>(const Key&) const = default;
  };

  // The stored image, or null when absent or when its source has gone.
  ImagePtr Find(const Key& key, const ImagePtr& source);
  void Store(const Key& key, const ImagePtr& source, ImagePtr result);

  // Records a use of `key` this frame and says whether it was also used in an
  // earlier frame: a parameter set that repeats is worth caching.
  bool Repeats(const Key& key, const ImagePtr& source);

  // Ends a frame: drops entries unused for `maxIdleFrames` frames, then the
  // least recently used ones while the cache holds more than `maxBytes`.
  void EndFrame();

  size_t Entries() const { return entries_.size(); }
  size_t Bytes() const;
  void Clear() { entries_.clear(); }
  int maxIdleFrames = 30;
  size_t maxBytes = size_t(256) << 20;

 private:
  struct Entry {
    std::weak_ptr<const Image> source;
    ImagePtr result;
    uint64_t lastFrame = 0;
    uint64_t firstFrame = 0;
  };
  Entry* Live(const Key& key, const ImagePtr& source);
  void DropStaleVariants(const Key& key);

  std::map<Key, Entry> entries_;
  uint64_t frame_ = 1;
};

}  // namespace engine
