#include "export/VideoFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/core/LocalClock.h"

namespace quib {

namespace fs = std::filesystem;

void MoveVideoFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // link(2) refuses an existing target, which rename(2) would replace.
  fs::create_hard_link(from, to, ec);
  if (!ec) {
    fs::remove(from, ec);
    return;
  }
  const bool otherFilesystem = ec == std::errc::cross_device_link || ec == std::errc::operation_not_permitted ||
                               ec == std::errc::operation_not_supported || ec == std::errc::too_many_links;
  if (!otherFilesystem) throw fs::filesystem_error("cannot move the video", from, to, ec);
  if (!fs::copy_file(from, to, fs::copy_options::none, ec)) {
    // Only a copy that got as far as creating the target leaves one of ours.
    if (ec != std::errc::file_exists) fs::remove(to);
    throw fs::filesystem_error("cannot copy the video", from, to, ec);
  }
  fs::remove(from, ec);
}

std::string VideoFileName() {
  const engine::LocalDateTime t = engine::LocalClock::Now();
  char name[64];
  std::snprintf(name, sizeof name, "QuibLyrics_%04d_%02d_%02d_%02d_%02d_%02d_%03d.mp4", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return name;
}

}  // namespace quib
