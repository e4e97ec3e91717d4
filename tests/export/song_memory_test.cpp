#include "export/SongMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quib {
namespace {

constexpr size_t MB = size_t(1) << 20;

engine::AudioClip SongOf(int seconds) {
  return engine::AudioClip("song", engine::AudioFormat{}, std::vector<int16_t>(size_t(seconds) * 48000 * 2));
}

TEST(SongMemory, ASongsSamplesReachTheRecorderAndComeOutOfTheCopiesDownToAFloor) {
  struct Case {
    int seconds;
    size_t copies;
  };
  const size_t second = 48000 * 2 * 2;
  const Case cases[] = {
      {30, 64 * MB - 30 * second},
      {240, 64 * MB - 240 * second},  // 46 MB of song
      {300, 64 * MB - 300 * second},  // 58 MB of song: about 9 MB of copies
      {600, kLeastHeldScaledBytes},   // never fewer than a cross-fade's two
  };
  for (const Case& c : cases) {
    const engine::AudioClip song = SongOf(c.seconds);
    platform::RecorderSettings recorder;
    engine::ImageCache cache;
    LeaveRoomForSong(song, recorder, cache);
    EXPECT_EQ(recorder.heldSongBytes, song.Bytes()) << c.seconds << " s";
    EXPECT_EQ(cache.maxHeldScaledBytes, c.copies) << c.seconds << " s";
  }
  // A second export in the same run starts from the cache's own default again.
  engine::ImageCache cache;
  platform::RecorderSettings recorder;
  LeaveRoomForSong(SongOf(300), recorder, cache);
  LeaveRoomForSong(SongOf(300), recorder, cache);
  EXPECT_EQ(cache.maxHeldScaledBytes, 64 * MB - 300 * second);
}

}  // namespace
}  // namespace quib
