#include "export/SongMemory.h"

#include <algorithm>
#include <cstdint>

namespace quib {

void LeaveRoomForSong(const engine::AudioClip& song, platform::RecorderSettings& recorder,
                      engine::ImageCache& cache) {
  const size_t bytes = static_cast<size_t>(std::max<int64_t>(song.Bytes(), 0));
  recorder.heldSongBytes = static_cast<int64_t>(bytes);
  // From constants each time: a second export of a run must not take the song
  // off twice.
  const size_t left = kSongAndCopiesBytes > bytes ? kSongAndCopiesBytes - bytes : 0;
  cache.maxHeldScaledBytes = std::clamp(left, kLeastHeldScaledBytes, engine::ImageCache::kDefaultHeldScaledBytes);
}

}  // namespace quib
