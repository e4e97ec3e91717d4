#pragma once
// Derived images kept between frames: pre-scaled copies, effected copies,
// particle sprite variants. An entry is keyed by the source image's identity
// (its address, checked against a weak reference so a freed and reallocated
// image never matches) and the parameters that made it. Sources handed out as
// ImagePtr are taken to be immutable; a picture that changes in place, like a
// render target, must not be cached. Entries unused for a while are dropped.
// Pre-scaled copies are many (a picture pulsing with the beat is drawn at a
// dozen sizes, each full screen): beyond a budget their pixels are not held,
// the entry only remembers that the copy is wanted, and the painter makes it
// again for each draw, so the picture is the same whichever way it went.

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
    std::array<double, 12> params{};
    auto operator<=>(const Key&) const = default;
  };

  // The stored image, or null when absent or when its source has gone.
  ImagePtr Find(const Key& key, const ImagePtr& source);
  void Store(const Key& key, const ImagePtr& source, ImagePtr result);
  // Records that the result of `key`, `bytes` large, was made for this draw
  // but not kept; it counts against `maxBytes` as a held one would.
  void Remade(const Key& key, const ImagePtr& source, size_t bytes);
  // Whether a pre-scaled copy of `bytes` more still fits `maxHeldScaledBytes`.
  bool HoldsScaled(size_t bytes) const;

  // Records a use of `key` this frame and says whether it was also used in an
  // earlier frame: a parameter set that repeats is worth caching.
  bool Repeats(const Key& key, const ImagePtr& source);

  // Ends a frame: drops entries unused for `maxIdleFrames` frames, then the
  // least recently used ones while their results, held or remade, come to
  // more than `maxBytes`.
  void EndFrame();

  size_t Entries() const { return entries_.size(); }
  // The pixels the cache holds.
  size_t Bytes() const;
  void Clear() { entries_.clear(); }
  int maxIdleFrames = 30;
  size_t maxBytes = size_t(256) << 20;
  // A full-screen photo's copy is 3.5 MB and a beat pulse draws a dozen
  // sizes or more; past the budget a draw filters again (a few ms a full
  // screen). 64 MB holds all of a pulse's sizes (about 5 % of a short
  // export's CPU against 16 MB); a long song's export lowers it to make room
  // for the song's samples.
  static constexpr size_t kDefaultHeldScaledBytes = size_t(64) << 20;
  size_t maxHeldScaledBytes = kDefaultHeldScaledBytes;

 private:
  struct Entry {
    std::weak_ptr<const Image> source;
    ImagePtr result;
    size_t bytes = 0;  // of the result, whether held or remade for each use
    uint64_t lastFrame = 0;
    uint64_t firstFrame = 0;
  };
  Entry* Live(const Key& key, const ImagePtr& source);
  // The entry of `key` for `source` (a fresh one if it was another's), now
  // with `result` (null when remade for each use) of `bytes`.
  void Keep(const Key& key, const ImagePtr& source, ImagePtr result, size_t bytes);
  void DropStaleVariants(const Key& key);

  std::map<Key, Entry> entries_;
  uint64_t frame_ = 1;
};

}  // namespace engine
