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
  struct Case {
    int cores, width, height;
    int64_t memory;
    int expected;
  };
  const Case cases[] = {
      {1, 720, 1280, int64_t{64} << 20, 1},
      {2, 720, 1280, int64_t{64} << 20, 2},
      // 11.5 MB a thread at this size: 64 MB pays for five beyond the first.
      {8, 720, 1280, int64_t{64} << 20, 6},
      {8, 720, 1280, 0, 1},
      {8, 360, 640, int64_t{64} << 20, 8},
  };
  for (const Case& c : cases) {
    if (c.cores > available) continue;
    RecorderSettings s;
    s.width = c.width;
    s.height = c.height;
    s.encoderThreadMemory = c.memory;
    EXPECT_EQ(ThreadsOnCores(s, c.cores), c.expected) << c.cores << " cores, " << c.width << "x" << c.height;
  }
  RecorderSettings fixed;
  fixed.encoderThreads = 3;
  EXPECT_EQ(ThreadsOnCores(fixed, 1), 3);
}

}  // namespace
}  // namespace platform
