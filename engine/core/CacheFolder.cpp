/*
 * Makes or reuses the user's private cache folder and checks that it is really theirs before
 * returning it.
 */
#include "engine/core/CacheFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

std::filesystem::path PerUserCacheFolder() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quib-cache-" + std::to_string(::getuid()));
  // An existing entry is accepted here and judged below, so repeated runs reuse the folder.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make the cache folder " + dir.string() + ": " + std::strerror(errno));
  struct stat st {};
  // lstat does not follow links, so a link fails the folder test even if it leads to one.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    throw std::runtime_error("the cache folder " + dir.string() +
                             " is not a folder of this user; give another with --cache-dir");
  if ((st.st_mode & 0777) != 0700) ::chmod(dir.c_str(), 0700);
  return dir;
}

}  // namespace engine
