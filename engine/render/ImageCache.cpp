#include "engine/render/ImageCache.h"

#include <limits>

namespace engine {

ImageCache::Entry* ImageCache::Live(const Key& key, const ImagePtr& source) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (it->second.source.lock() != source) {
    entries_.erase(it);
    return nullptr;
  }
  return &it->second;
}

ImagePtr ImageCache::Find(const Key& key, const ImagePtr& source) {
  Entry* e = Live(key, source);
  if (!e || !e->result) return nullptr;
  e->lastFrame = frame_;
  return e->result;
}

void ImageCache::Store(const Key& key, const ImagePtr& source, ImagePtr result) {
  if (key.kind != Kind::Scaled && key.kind != Kind::Sprite) DropStaleVariants(key);
  const size_t bytes = result ? result->pixels.size() : 0;
  Keep(key, source, std::move(result), bytes);
}

void ImageCache::Remade(const Key& key, const ImagePtr& source, size_t bytes) { Keep(key, source, nullptr, bytes); }

void ImageCache::Keep(const Key& key, const ImagePtr& source, ImagePtr result, size_t bytes) {
  Entry& e = entries_[key];
  if (e.source.lock() != source) e = Entry{source, nullptr, 0, frame_, frame_};
  e.result = std::move(result);
  e.bytes = bytes;
  e.lastFrame = frame_;
}

bool ImageCache::HoldsScaled(size_t bytes) const {
  size_t held = 0;
  for (const auto& [key, e] : entries_)
    if (key.kind == Kind::Scaled && e.result) held += e.result->pixels.size();
  return held + bytes <= maxHeldScaledBytes;
}

// An effect animated by the beat makes a new variant of the same picture
// every frame; only those used in this frame are worth keeping, or a
// full-screen effect would hold dozens of stale copies.
void ImageCache::DropStaleVariants(const Key& key) {
  Key first{key.source, key.kind, {}};
  first.params.fill(-std::numeric_limits<double>::infinity());
  for (auto it = entries_.lower_bound(first);
       it != entries_.end() && it->first.source == key.source && it->first.kind == key.kind;) {
    if (it->second.lastFrame < frame_ && !(it->first == key))
      it = entries_.erase(it);
    else
      ++it;
  }
}

bool ImageCache::Repeats(const Key& key, const ImagePtr& source) {
  Entry* e = Live(key, source);
  if (!e) {
    entries_[key] = Entry{source, nullptr, 0, frame_, frame_};
    return false;
  }
  e->lastFrame = frame_;
  return e->firstFrame < frame_;
}

void ImageCache::EndFrame() {
  // Derived images are sources of further entries (a toned copy has its own
  // pre-scaled copy), so dropping one can orphan others: repeat until none go.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (frame_ - it->second.lastFrame >= static_cast<uint64_t>(maxIdleFrames) || it->second.source.expired()) {
        it = entries_.erase(it);
        dropped = true;
      } else {
        ++it;
      }
    }
  }
  size_t bytes = 0;
  for (const auto& [key, e] : entries_) bytes += e.bytes;
  while (bytes > maxBytes) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.bytes && (oldest == entries_.end() || it->second.lastFrame < oldest->second.lastFrame))
        oldest = it;
    if (oldest == entries_.end()) break;
    bytes -= oldest->second.bytes;
    entries_.erase(oldest);
  }
  ++frame_;
}

size_t ImageCache::Bytes() const {
  size_t total = 0;
  for (const auto& [key, e] : entries_)
    if (e.result) total += e.result->pixels.size();
  return total;
}

}  // namespace engine
