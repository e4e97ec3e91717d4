/*
 * Turns an errno into a message that names the folder for disk and permission causes and the file
 * for the others.
 */
#include "engine/util/WriteError.h"

#include <cerrno>
#include <cstring>

namespace engine {

std::string DescribeWriteError(int errnum, const std::filesystem::path& file) {
  // A bare file name has an empty parent path and refers to the current directory, so "." stands
  // in for it.
  const std::string folder = file.parent_path().empty() ? "." : file.parent_path().string();
  switch (errnum) {
    case ENOSPC:
      return "no space left on the disk holding " + folder;
    case EDQUOT:
      return "the disk quota is used up on the disk holding " + folder;
    case EROFS:
      return folder + " is on a read-only disk";
    case EACCES:
    case EPERM:
      return "no permission to write in " + folder;
    case EFBIG:
      return "writing " + file.string() + " failed: the file grew past the size this system allows";
    default:
      return "writing " + file.string() + " failed: " + std::strerror(errnum);
  }
}

}  // namespace engine
