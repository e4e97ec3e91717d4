#pragma once
// Records pictures and sound into an MP4 file (H.264 and AAC). Commits copy
// the data into a bounded queue (pictures already converted to yuv420p) and
// return; a thread of the recorder encodes and writes, so drawing the next
// frame overlaps encoding the last.
// The file is written under a temporary name in the cache folder and renamed
// to its final name only when complete. A recorder destroyed before it was
// asked to finish stops and removes what it wrote; one destroyed after waits
// for the file, so the future it gave out still comes true.
//
// Thread-safety: CommitFrame and CommitSamples may be called from different
// threads at once (the drawing and the audio thread); calls of one kind are
// serialised. FinishAsync may be called from any thread and more than once.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "engine/render/BandPool.h"
#include "engine/render/Image.h"
#include "platform/recorder/RecorderSettings.h"
#include "platform/recorder/RecordingClock.h"

namespace platform {

class EncodeQueue;
class Mp4Encoder;

class Mp4Recorder {
 public:
  // Opens the encoders and creates the file; bad settings, a missing encoder
  // or an unwritable cache folder throw here.
  Mp4Recorder(RecorderSettings settings, std::shared_ptr<RecordingClock> clock);
  ~Mp4Recorder();
  Mp4Recorder(const Mp4Recorder&) = delete;
  Mp4Recorder& operator=(const Mp4Recorder&) = delete;

  // Copies an opaque frame of the recording's size, timed by the clock. Waits
  // while the queue is full. Returns false when the clock puts it on a frame
  // already taken (live capture faster than the frame rate): it is dropped.
  // Throws std::invalid_argument for a frame of the wrong size, and the
  // encoder's error once encoding has failed. With `bands` (a pool the
  // calling thread alone runs), the frame is converted on its threads.
  bool CommitFrame(const engine::Image& frame, engine::BandPool* bands = nullptr);

  // Interleaved float samples at the recording's rate and channel count.
  void CommitSamples(std::span<const float> samples);

  // Stops taking commits; encoding finishes on the recorder's thread. The
  // future yields the final path, or holds the error that stopped it.
  std::shared_future<std::string> FinishAsync();

  const RecorderSettings& Settings() const { return settings_; }
  int64_t FramesDropped() const { return framesDropped_; }

 private:
  void Run();
  void Fail(std::exception_ptr error);
  void ThrowIfClosed() const;
  [[noreturn]] void ThrowRejected() const;

  const RecorderSettings settings_;
  const std::shared_ptr<RecordingClock> clock_;
  std::filesystem::path partialPath_;
  std::filesystem::path finalPath_;
  std::unique_ptr<Mp4Encoder> encoder_;
  std::unique_ptr<EncodeQueue> queue_;

  std::mutex videoMutex_;
  int64_t framesCommitted_ = 0;
  int64_t lastPts_ = -1;
  std::atomic<int64_t> framesDropped_ = 0;

  std::mutex audioMutex_;
  int64_t samplesCommitted_ = 0;  // the caller's sample frames
  int64_t samplesPlaced_ = 0;     // sample frames in the stream, silence included

  mutable std::mutex stateMutex_;
  bool finishing_ = false;
  std::exception_ptr failure_;

  std::promise<std::string> promise_;
  std::shared_future<std::string> result_;
  std::thread thread_;
};

}  // namespace platform
