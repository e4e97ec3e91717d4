/*
 * Hands items from pushing threads to a popping one through a deque guarded by one mutex and one
 * condition variable. Push adds to the count for the item's kind and Pop subtracts the same
 * amount, so pictures and sound are held back separately. After Close, Pop still empties the
 * deque, while Abort discards it and makes both calls give up. Used buffers come in through the
 * Return methods and go out again through the Take methods.
 */
#include "platform/recorder/EncodeQueue.h"

namespace platform {

EncodeQueue::EncodeQueue(int maxPictures, int64_t maxSampleFrames)
    : maxPictures_(maxPictures), maxSampleFrames_(maxSampleFrames) {}

// Reads the counts without locking, so the caller must hold mutex_, as the wait in Push does. With
// a sound budget of 48000 and 45056 queued, a block of 4096 waits, since 49152 is over.
bool EncodeQueue::HasRoom(const EncodeItem& item) const {
  switch (item.kind) {
    case EncodeItem::Kind::Video:
      return pictures_ < maxPictures_;
    case EncodeItem::Kind::Audio:
      // An empty queue takes any block, so one larger than the budget still passes.
      return sampleFrames_ == 0 || sampleFrames_ + item.sampleFrames <= maxSampleFrames_;
    case EncodeItem::Kind::Silence:
      return true;  // no buffer behind it
  }
  return true;
}

bool EncodeQueue::Push(EncodeItem&& item) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return aborted_ || HasRoom(item); });
  if (aborted_) return false;
  if (item.kind == EncodeItem::Kind::Video) ++pictures_;
  if (item.kind == EncodeItem::Kind::Audio) sampleFrames_ += item.sampleFrames;
  items_.push_back(std::move(item));
  // Pushers and the popper wait on the same variable, so waking just one could pick a thread that
  // still can't go on.
  changed_.notify_all();
  return true;
}

std::optional<EncodeItem> EncodeQueue::Pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return aborted_ || closed_ || !items_.empty(); });
  if (aborted_ || items_.empty()) return std::nullopt;
  EncodeItem item = std::move(items_.front());
  items_.pop_front();
  if (item.kind == EncodeItem::Kind::Video) --pictures_;
  if (item.kind == EncodeItem::Kind::Audio) sampleFrames_ -= item.sampleFrames;
  changed_.notify_all();
  return item;
}

void EncodeQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void EncodeQueue::Abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  items_.clear();
  pictures_ = 0;
  sampleFrames_ = 0;
  changed_.notify_all();
}

bool EncodeQueue::Aborted() const {
  std::lock_guard lock(mutex_);
  return aborted_;
}

AvFramePtr EncodeQueue::TakePicture() {
  std::lock_guard lock(mutex_);
  if (sparePictures_.empty()) return nullptr;
  AvFramePtr picture = std::move(sparePictures_.back());
  sparePictures_.pop_back();
  return picture;
}

void EncodeQueue::ReturnPicture(AvFramePtr picture) {
  std::lock_guard lock(mutex_);
  // One more than maxPictures_ is kept: with a limit of 3, a fourth spare stays and a fifth is
  // freed here.
  if (static_cast<int>(sparePictures_.size()) <= maxPictures_) sparePictures_.push_back(std::move(picture));
}

std::vector<float> EncodeQueue::TakeSamples() {
  std::lock_guard lock(mutex_);
  if (spareSamples_.empty()) return {};
  // The vector keeps its old contents and capacity, so the taker must overwrite it.
  std::vector<float> samples = std::move(spareSamples_.back());
  spareSamples_.pop_back();
  return samples;
}

void EncodeQueue::ReturnSamples(std::vector<float> samples) {
  std::lock_guard lock(mutex_);
  if (spareSamples_.size() < 8) spareSamples_.push_back(std::move(samples));
}

}  // namespace platform
