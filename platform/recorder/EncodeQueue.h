#pragma once
// The bounded hand-over between the threads that commit frames and sound and
// the encoding thread. Pictures and sound have separate budgets so a burst of
// one never blocks the other for long; a push waits for room, so offline
// export never loses a frame. Picture buffers are recycled, so memory stays
// flat however long the recording is.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/recorder/Mp4Encoder.h"

namespace platform {

struct EncodeItem {
  enum class Kind { Video, Audio, Silence };
  Kind kind = Kind::Video;
  int64_t pts = 0;             // Video: frame number
  AvFramePtr picture;          // Video: yuv420p
  std::vector<float> samples;  // Audio: interleaved
  int64_t sampleFrames = 0;    // Audio and Silence
};

class EncodeQueue {
 public:
  EncodeQueue(int maxPictures, int64_t maxSampleFrames);

  // Waits for room; false once the queue is aborted.
  bool Push(EncodeItem&& item);

  // Waits for an item; empty once closed and drained, or at once when aborted.
  std::optional<EncodeItem> Pop();

  void Close();  // no more pushes; the consumer drains what is queued
  void Abort();  // drops what is queued and releases every waiting thread
  bool Aborted() const;

  // A spare picture buffer if one was returned, else empty.
  AvFramePtr TakePicture();
  void ReturnPicture(AvFramePtr picture);
  void ReturnSamples(std::vector<float> samples);
  std::vector<float> TakeSamples();

 private:
  bool HasRoom(const EncodeItem& item) const;

  const int maxPictures_;
  const int64_t maxSampleFrames_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<EncodeItem> items_;
  int pictures_ = 0;
  int64_t sampleFrames_ = 0;
  bool closed_ = false;
  bool aborted_ = false;
  std::vector<AvFramePtr> sparePictures_;
  std::vector<std::vector<float>> spareSamples_;
};

}  // namespace platform
