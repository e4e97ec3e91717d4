#pragma once
// A song's samples stay in memory for the whole recording. What they take
// comes out of what only speeds the export up, so a long song's export holds
// about what a short one's does: the encoder's threads beyond the second, and
// the renderer's pre-scaled copies (song and copies share 64 MB, the copies
// never less than a cross-fade draws).

#include <cstddef>

#include "engine/audio/AudioClip.h"
#include "engine/render/ImageCache.h"
#include "platform/recorder/RecorderSettings.h"

namespace quib {

constexpr size_t kSongAndCopiesBytes = size_t(64) << 20;
// Two photos' copies at the 720 x 1280 recording size.
constexpr size_t kLeastHeldScaledBytes = size_t(8) << 20;

void LeaveRoomForSong(const engine::AudioClip& song, platform::RecorderSettings& recorder,
                      engine::ImageCache& cache);

}  // namespace quib
