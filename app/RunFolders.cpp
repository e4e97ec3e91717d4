/*
 * Prepares the folders a run writes to and clears away what ended runs left behind.
 * PrepareCacheFolder picks the cache folder and sweeps it before returning it; ApplyRunFolders
 * copies that path and the chosen folders into the engine's facts. Other live runs may have files
 * in the same cache, so the sweep goes by the writer's pid in a file's name, or by age when the
 * name holds none.
 */
#include "app/RunFolders.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "engine/core/CacheFolder.h"
#include "engine/core/Run.h"

namespace quib::app {

namespace fs = std::filesystem;

namespace {

// The pid in "recording-<pid>-XXXXXX.mp4[.part]" or
// "download-<pid>-XXXXXX.part", 0 when the name has none.
pid_t WriterOf(const std::string& name) {
  size_t prefix = 0;
  for (const char* p : {"recording-", "download-"})
    if (name.rfind(p, 0) == 0) prefix = std::strlen(p);
  if (prefix == 0) return 0;
  long pid = 0;
  const char* begin = name.data() + prefix;
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(begin, end, pid);
  // "recording-412-ab.mp4" gives 412; "recording-412.mp4" gives 0, as no '-' follows the digits. A
  // number too large for long gives 0 too.
  if (ec != std::errc() || p == begin || p == end || *p != '-' || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// someone else.
bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool IsRecording(const std::string& name) {
  auto ends = [&](const std::string& s) { return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0; };
  return name.rfind("recording-", 0) == 0 && (ends(".mp4.part") || ends(".mp4"));
}

}  // namespace

fs::path PrepareCacheFolder(const std::optional<std::string>& given) {
  if (given) {
    fs::path dir = fs::absolute(*given);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir))
      throw std::runtime_error("cannot use the cache folder " + dir.string() + (ec ? ": " + ec.message() : ""));
    RemoveLeftovers(dir);
    return dir;
  }
  const fs::path dir = engine::PerUserCacheFolder();
  RemoveLeftovers(dir);
  return dir;
}

int RemoveLeftovers(const fs::path& cache) {
  int removed = 0;
  std::error_code ec;
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& entry : fs::directory_iterator(cache, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsRecording(name) && entry.path().extension() != ".part") continue;
    const pid_t writer = WriterOf(name);
    bool stale;
    if (writer > 0) {
      // This process's own files are kept, as they may still be in use.
      stale = writer != ::getpid() && !Alive(writer);
    } else {
      std::error_code timeError;
      const auto written = entry.last_write_time(timeError);
      // A file whose time cannot be read is kept.
      stale = !timeError && written < dayAgo;
    }
    std::error_code removeError;
    if (stale && fs::remove(entry.path(), removeError)) ++removed;
  }
  return removed;
}

void ApplyRunFolders(const RunFolders& f, const fs::path& cache, engine::AppFacts& app) {
  app.videoPath = f.videoDir.value_or("");
  app.thumbnailPath = f.thumbDir.value_or("");
  app.bundlePath = f.bundleDir.value_or("");
  app.temporaryCachePath = cache.string();
}

}  // namespace quib::app
