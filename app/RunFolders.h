#pragma once
// The run's folders, settings of the run in hosted and standalone modes
// alike: where videos, thumbnails and downloaded bundles go, and the cache
// that holds the recorder's partial files and downloads.
//
// The cache is per user: by default <system temporary folder>/quib-cache-<uid>,
// made private (0700); one that is not a folder of this user is refused.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
struct AppFacts;
}

namespace quib::app {

struct RunFolders {
  std::optional<std::string> videoDir, thumbDir, bundleDir, cacheDir;
};

// The cache folder, made when missing, with the leftovers of ended runs removed.
// Throws std::runtime_error naming the folder when it cannot be used.
std::filesystem::path PrepareCacheFolder(const std::optional<std::string>& given);

// Removes recordings (partial or unpublished) that runs which have ended left
// in the cache: their writer's process id is in the name. Names without one
// go after a day. Returns how many files were removed.
int RemoveLeftovers(const std::filesystem::path& cache);

// Makes the folders readable by the system (engine::Application): `app` is
// the facts the run is set up with.
void ApplyRunFolders(const RunFolders& folders, const std::filesystem::path& cache, engine::AppFacts& app);

}  // namespace quib::app
