#pragma once
// The FFmpeg side of a recording: colour conversion (YuvConvert), H.264 and AAC encoders
// and the MP4 muxer writing one file. Not thread-safe; Mp4Recorder drives it
// from its encoding thread. Every failure throws std::runtime_error naming the
// step and the file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/recorder/RecorderSettings.h"

struct AVFrame;

namespace platform {

struct AvFrameFree {
  void operator()(AVFrame* frame) const;
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

class Mp4Encoder {
 public:
  // Opens the encoders and writes the file header to path.
  Mp4Encoder(const RecorderSettings& settings, const std::filesystem::path& path);
  ~Mp4Encoder();
  Mp4Encoder(const Mp4Encoder&) = delete;
  Mp4Encoder& operator=(const Mp4Encoder&) = delete;

  // A yuv420p frame that committed pictures are converted into.
  static AvFramePtr MakeInputFrame(int width, int height);

  // pts counts frames from the start of the recording. The frame is free for
  // reuse once this returns.
  void EncodeVideo(AVFrame& yuv, int64_t pts);

  // Interleaved float samples, appended to the audio stream.
  void EncodeAudio(const float* samples, int64_t sampleFrames);
  void EncodeSilence(int64_t sampleFrames);

  // Drains both encoders and completes the file. Nothing may follow.
  void Finish();

 private:
  struct State;

  void AppendAudio(const float* samples, int64_t sampleFrames);
  void SendAudioFrame();
  void Drain(int streamIndex, bool flushing);
  [[noreturn]] void Fail(const std::string& what, int error) const;

  std::unique_ptr<State> state_;
};

}  // namespace platform
