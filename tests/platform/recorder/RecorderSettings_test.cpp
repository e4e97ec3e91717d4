#include "platform/recorder/RecorderSettings.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace platform {
namespace {

// The choice runs on a thread pinned to `cores` of the cores this test may
// use (the affinity a pinned process would have).
int ThreadsOnCores(const RecorderSettings& settings, int cores) {
  int chosen = -1;
  std::thread([&] {
    cpu_set_t usable, set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof usable, &usable) != 0) return;
    for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < cores; ++c)
      if (CPU_ISSET(c, &usable)) {
        CPU_SET(c, &set);
        ++taken;
      }
    if (sched_setaffinity(0, sizeof set, &set) == 0) chosen = settings.EncoderThreads();
  }).join();
  return chosen;
}

int UsableCores() {
  cpu_set_t usable;
  return sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
}

TEST(RecorderSettings, EncoderThreadsFollowTheUsableCoresAndTheMemoryAllowed) {
  const int available = UsableCores();
  constexpr int64_t MB = int64_t{1} << 20;
  constexpr int64_t kPixels = 720 * 1280;
  constexpr int64_t kSecondOfSong = 48000 * 2 * 2;
  struct Case {
    int cores, width, height;
    int64_t memory, song;
    int expected;
  };
  const Case cases[] = {
      {1, 720, 1280, 80 * MB, 0, 1},
      {2, 720, 1280, 80 * MB, 0, 2},
      // 27 MB for the second thread at this size, 11.5 for each further one.
      {8, 720, 1280, 80 * MB, 0, 6},
      {8, 720, 1280, 0, 0, 1},
      {8, 720, 1280, kPixels * 29, 0, 2},
      {8, 720, 1280, kPixels * 29 - 1, 0, 1},
      {8, 360, 640, 80 * MB, 0, 8},
      // The song's samples come out of what pays for threads beyond the
      // second: a 30 s song keeps six, three minutes leave three, five
      // minutes or more two.
      {8, 720, 1280, 80 * MB, 30 * kSecondOfSong, 6},
      {8, 720, 1280, 80 * MB, 180 * kSecondOfSong, 3},
      {8, 720, 1280, 80 * MB, 300 * kSecondOfSong, 2},
      {8, 720, 1280, 80 * MB, 600 * kSecondOfSong, 2},
      {2, 720, 1280, 80 * MB, 600 * kSecondOfSong, 2},
      {8, 720, 1280, kPixels * 29 - 1, 30 * kSecondOfSong, 1},
  };
  for (const Case& c : cases) {
    if (c.cores > available) continue;
    RecorderSettings s;
    s.width = c.width;
    s.height = c.height;
    s.encoderThreadMemory = c.memory;
    s.heldSongBytes = c.song;
    EXPECT_EQ(ThreadsOnCores(s, c.cores), c.expected)
        << c.cores << " cores, " << c.width << "x" << c.height << ", " << c.memory << " bytes, song " << c.song;
  }
  RecorderSettings fixed;
  fixed.encoderThreads = 3;
  EXPECT_EQ(ThreadsOnCores(fixed, 1), 3);
}

}  // namespace
}  // namespace platform
