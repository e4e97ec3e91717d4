#pragma once
// Moving a finished video to where the user keeps videos, without ever
// replacing a file that is already there: a hard link then the unlink on one
// filesystem, a copy then the removal across filesystems. A copy cut short
// removes what it wrote, so the target is either complete or absent and the
// source stays until the target is whole.

#include <filesystem>
#include <string>

namespace quib {

// Throws std::filesystem::filesystem_error naming both paths; the source is
// still there after a failure.
void MoveVideoFile(const std::filesystem::path& from, const std::filesystem::path& to);

// "QuibLyrics_yyyy_MM_dd_HH_mm_ss_fff.mp4" of the run's local time now.
std::string VideoFileName();

}  // namespace quib
