#include "platform/recorder/Mp4Recorder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/recorder/EncodeQueue.h"
#include "platform/recorder/Mp4Encoder.h"
#include "platform/recorder/YuvConvert.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace platform {

namespace {

// Audio is handed over in blocks of at most this many sample frames, so the
// queue's sound budget bounds memory whatever size the caller commits.
constexpr int64_t kAudioBlock = 4096;
const char kPartialSuffix[] = ".part";

std::filesystem::path WithoutPartialSuffix(const std::filesystem::path& partial) {
  const std::string name = partial.string();
  return name.substr(0, name.size() - (sizeof kPartialSuffix - 1));
}

// A unique "recording-<pid>-XXXXXX.mp4.part" whose name without the suffix is
// free too, so a default final name never replaces an earlier recording. The
// writer's process id lets a later run tell a dead run's leftovers from a
// live one's work.
std::filesystem::path CreatePartialFile(const std::filesystem::path& dir) {
  const std::string suffix = std::string(".mp4") + kPartialSuffix;
  for (;;) {
    std::string pattern = (dir / ("recording-" + std::to_string(::getpid()) + "-XXXXXX")).string() + suffix;
    const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
      throw std::runtime_error("recorder: cannot create a file in " + dir.string() + ": " + std::strerror(errno));
    close(fd);
    std::error_code ignored;
    if (!std::filesystem::exists(WithoutPartialSuffix(pattern), ignored)) return pattern;
    std::filesystem::remove(pattern, ignored);
  }
}

}  // namespace

Mp4Recorder::Mp4Recorder(RecorderSettings settings, std::shared_ptr<RecordingClock> clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {
  settings_.Validate();
  if (!clock_) throw std::invalid_argument("recorder: no clock given");
  partialPath_ = CreatePartialFile(settings_.cacheDir);
  finalPath_ =
      settings_.fileName.empty() ? WithoutPartialSuffix(partialPath_) : settings_.cacheDir / settings_.fileName;
  try {
    encoder_ = std::make_unique<Mp4Encoder>(settings_, partialPath_);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(partialPath_, ignored);
    throw;
  }
  // About a second of sound may wait, a few blocks of any usual size.
  queue_ = std::make_unique<EncodeQueue>(settings_.queueDepth, std::max<int64_t>(settings_.sampleRate, kAudioBlock));
  result_ = promise_.get_future().share();
  thread_ = std::thread(&Mp4Recorder::Run, this);
}

Mp4Recorder::~Mp4Recorder() {
  bool abandon;
  {
    std::lock_guard lock(stateMutex_);
    abandon = !finishing_;
  }
  // Once finishing was asked for, a future is out there waiting for the file.
  if (abandon) queue_->Abort();
  if (thread_.joinable()) thread_.join();
}

void Mp4Recorder::ThrowIfClosed() const {
  std::lock_guard lock(stateMutex_);
  if (failure_) std::rethrow_exception(failure_);
  if (finishing_) throw std::logic_error("recorder: commit after FinishAsync");
}

void Mp4Recorder::ThrowRejected() const {
  ThrowIfClosed();
  throw std::runtime_error("recorder: the recording was abandoned");
}

bool Mp4Recorder::CommitFrame(const engine::Image& frame, engine::BandPool* bands) {
  const int width = settings_.width;
  const int height = settings_.height;
  if (frame.width != width || frame.height != height)
    throw std::invalid_argument("recorder: frame is " + std::to_string(frame.width) + "x" +
                                std::to_string(frame.height) + ", the recording is " + std::to_string(width) + "x" +
                                std::to_string(height));
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (frame.stride < static_cast<int>(rowBytes) ||
      frame.pixels.size() < static_cast<size_t>(frame.stride) * (height - 1) + rowBytes)
    throw std::invalid_argument("recorder: frame pixels do not fill its size");

  std::lock_guard lock(videoMutex_);
  ThrowIfClosed();
  const double time = clock_->FrameTime(framesCommitted_++, settings_.frameRate);
  const int64_t pts = std::llround(time * settings_.frameRate);
  if (pts <= lastPts_) {
    ++framesDropped_;
    return false;
  }

  EncodeItem item;
  item.kind = EncodeItem::Kind::Video;
  item.pts = pts;
  item.picture = queue_->TakePicture();
  if (!item.picture) item.picture = Mp4Encoder::MakeInputFrame(width, height);
  AVFrame& yuv = *item.picture;
  if (av_frame_make_writable(&yuv) < 0) throw std::bad_alloc();
  // Converting here costs about what a copy of the frame would, and the queue
  // then holds pictures at less than half the size.
  BgraToYuv420(frame.pixels.data(), frame.stride, width, height,
               {yuv.data[0], yuv.linesize[0], yuv.data[1], yuv.linesize[1], yuv.data[2], yuv.linesize[2]},
               BestSimdPath(), bands);
  if (!queue_->Push(std::move(item))) ThrowRejected();
  lastPts_ = pts;
  return true;
}

void Mp4Recorder::CommitSamples(std::span<const float> samples) {
  const int channels = settings_.channels;
  if (samples.size() % channels != 0)
    throw std::invalid_argument("recorder: " + std::to_string(samples.size()) + " samples do not fill " +
                                std::to_string(channels) + " channels");
  if (samples.empty()) return;
  const int64_t sampleFrames = static_cast<int64_t>(samples.size()) / channels;

  std::lock_guard lock(audioMutex_);
  ThrowIfClosed();
  const int rate = settings_.sampleRate;
  const int64_t position = std::llround(clock_->AudioTime(samplesCommitted_, rate) * rate);
  // The stream stays contiguous; only a block starting well after the end of
  // the last one (the source stalled, or started after the picture) is put in
  // place with silence, so a clock's jitter never shifts the sound.
  const int64_t tolerance = samplesPlaced_ == 0 ? 0 : std::max<int64_t>(1024, rate / 10);
  if (position - samplesPlaced_ > tolerance) {
    EncodeItem gap;
    gap.kind = EncodeItem::Kind::Silence;
    gap.sampleFrames = position - samplesPlaced_;
    if (!queue_->Push(std::move(gap))) ThrowRejected();
    samplesPlaced_ = position;
  }

  for (int64_t offset = 0; offset < sampleFrames; offset += kAudioBlock) {
    EncodeItem item;
    item.kind = EncodeItem::Kind::Audio;
    item.sampleFrames = std::min(kAudioBlock, sampleFrames - offset);
    item.samples = queue_->TakeSamples();
    const auto block =
        samples.subspan(static_cast<size_t>(offset) * channels, static_cast<size_t>(item.sampleFrames) * channels);
    item.samples.assign(block.begin(), block.end());
    if (!queue_->Push(std::move(item))) ThrowRejected();
  }
  samplesCommitted_ += sampleFrames;
  samplesPlaced_ += sampleFrames;
}

std::shared_future<std::string> Mp4Recorder::FinishAsync() {
  // Taking both commit locks lets a commit in flight land before the close.
  std::scoped_lock commits(videoMutex_, audioMutex_);
  std::lock_guard lock(stateMutex_);
  if (!finishing_) {
    finishing_ = true;
    queue_->Close();
  }
  return result_;
}

void Mp4Recorder::Run() {
  try {
    while (auto item = queue_->Pop()) {
      switch (item->kind) {
        case EncodeItem::Kind::Video:
          encoder_->EncodeVideo(*item->picture, item->pts);
          queue_->ReturnPicture(std::move(item->picture));
          break;
        case EncodeItem::Kind::Audio:
          encoder_->EncodeAudio(item->samples.data(), item->sampleFrames);
          queue_->ReturnSamples(std::move(item->samples));
          break;
        case EncodeItem::Kind::Silence:
          encoder_->EncodeSilence(item->sampleFrames);
          break;
      }
    }
    if (queue_->Aborted()) {
      encoder_.reset();
      std::error_code ignored;
      std::filesystem::remove(partialPath_, ignored);
      promise_.set_exception(
          std::make_exception_ptr(std::runtime_error("recorder: the recording was abandoned before it was finished")));
      return;
    }
    encoder_->Finish();
    encoder_.reset();
    std::error_code error;
    std::filesystem::rename(partialPath_, finalPath_, error);
    if (error)
      throw std::runtime_error("recorder: renaming " + partialPath_.string() + " to " + finalPath_.string() +
                               " failed: " + error.message());
    promise_.set_value(finalPath_.string());
  } catch (...) {
    Fail(std::current_exception());
  }
}

void Mp4Recorder::Fail(std::exception_ptr error) {
  {
    std::lock_guard lock(stateMutex_);
    failure_ = error;
  }
  queue_->Abort();
  encoder_.reset();
  std::error_code ignored;
  std::filesystem::remove(partialPath_, ignored);
  promise_.set_exception(error);
}

}  // namespace platform
