#pragma once
// What an MP4 recording is made of: picture size and rate, sound format, the
// encoders' targets and where the file is written. Validate() rejects what the
// encoders would refuse or silently mangle, with a message naming the field.

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

struct RecorderSettings {
  int width = 720;
  int height = 1280;
  int frameRate = 30;
  int sampleRate = 48000;
  int channels = 2;
  int64_t videoBitRate = 5909760;
  int keyFrameInterval = 3;  // seconds between key frames
  int64_t audioBitRate = 128000;

  // The file is written under a temporary name here and renamed to fileName
  // (also here) once complete; an empty fileName takes a unique one.
  std::filesystem::path cacheDir;
  std::string fileName;

  std::string videoEncoder = "libx264";
  std::string audioEncoder = "aac";
  std::string preset = "veryfast";
  int queueDepth = 3;  // frames waiting for the encoder before a commit blocks
  // x264 frame threads; 0 chooses: one per core this process may run on, at
  // most 8 (more gain nothing while one thread draws the frames), and no more
  // than encoderThreadMemory pays for beyond the first. At 720 x 1280 a second
  // thread holds about 27 MB (its pictures and the lookahead's buffer, which
  // one thread does without), each further one 11.5 MB (measured,
  // docs/benchmarks.md); the default pays for six there. A song's samples
  // stay in memory through the whole recording: heldSongBytes of them come
  // out of the allowance for the threads beyond the second, so a long song
  // costs threads instead of raising the recording's peak.
  int encoderThreads = 0;
  int64_t encoderThreadMemory = int64_t{80} << 20;
  int64_t heldSongBytes = 0;

  int KeyFrameDistance() const { return keyFrameInterval * frameRate; }
  int EncoderThreads() const;

  // Throws std::invalid_argument.
  void Validate() const;
};

}  // namespace platform
