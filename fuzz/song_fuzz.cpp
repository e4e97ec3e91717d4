// Song bytes from anywhere (the user's music, downloads) through the clip
// decoder: any input must decode or fail with AudioClipError, never crash or
// hang.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_QUIET);  // decoder complaints about bad input are expected
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder opens files by path; an in-memory file gives it one.
  int fd = memfd_create("song", 0);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  try {
    auto clip = engine::AudioClip::Load("/proc/self/fd/" + std::to_string(fd));
    if (clip->Samples() < 0) __builtin_trap();
  } catch (const engine::AudioClipError&) {
  }
  ::close(fd);
  return 0;
}
