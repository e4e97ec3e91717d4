#pragma once
// The run's cache when none is given: <system temporary folder>/quib-cache-<uid>,
// one per user and private (0700). The temporary folder is shared, so a name
// someone else took first (a link, a folder of another user) is refused.

#include <filesystem>

namespace engine {

// Made when missing. Throws std::runtime_error naming the folder when it
// cannot be made or is not this user's own folder.
std::filesystem::path PerUserCacheFolder();

}  // namespace engine
