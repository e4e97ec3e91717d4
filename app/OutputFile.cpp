#include "app/OutputFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/util/WriteError.h"

namespace quib::app {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowWrite(int errnum, const fs::path& file) {
  throw std::runtime_error(engine::DescribeWriteError(errnum, file));
}

// Closes on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

unsigned NewFileMode() {
  // Only a read of the mask is wanted; /proc has it without changing it.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return 0666u & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666u & ~mask;
}

OutputFile::OutputFile(const fs::path& path, bool overwrite) : path_(fs::absolute(path)), overwrite_(overwrite) {
  part_ = path_;
  part_ += ".part";
  const fs::path folder = path_.parent_path();
  std::error_code ec;
  if (!path_.has_filename() || fs::is_directory(path_, ec))
    throw std::runtime_error(path.string() + " is a folder; give the name of the file to write");
  if (!fs::is_directory(folder, ec)) throw std::runtime_error("the folder " + folder.string() + " does not exist");
  if (fs::exists(fs::symlink_status(path_, ec)) && !overwrite)
    throw std::runtime_error(path.string() + " exists; -y (--overwrite) replaces it");
  // Try the folder now rather than after a long render: read-only disks,
  // missing permissions and pseudo-filesystems all refuse a new file here.
  Fd probe{::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (probe.fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == EINVAL))  // no disk behind it (/proc)
    throw std::runtime_error("cannot make a file in " + folder.string() + ": " + std::strerror(errno));
  if (probe.fd < 0) ThrowWrite(errno, part_);
  ::unlink(part_.c_str());
}

OutputFile::~OutputFile() {
  std::error_code ignored;
  fs::remove(part_, ignored);
}

void OutputFile::Place(const fs::path& ready) {
  // Without -y a file that appeared meanwhile is still not replaced.
  if (!overwrite_ && ::renameat2(AT_FDCWD, ready.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) return;
  if (!overwrite_ && errno == EEXIST) throw std::runtime_error(path_.string() + " appeared meanwhile; not replaced");
  if (!overwrite_ && errno != EINVAL && errno != ENOSYS) ThrowWrite(errno, path_);
  if (::rename(ready.c_str(), path_.c_str()) != 0) ThrowWrite(errno, path_);
}

void OutputFile::Publish(const fs::path& from, const std::function<bool()>& stop) {
  struct RemoveSource {
    const fs::path& p;
    ~RemoveSource() {
      std::error_code ignored;
      fs::remove(p, ignored);
    }
  } removeSource{from};

  // Same disk: one rename, nothing copied.
  struct stat a {}, b {};
  if (::stat(from.c_str(), &a) == 0 && ::stat(path_.parent_path().c_str(), &b) == 0 && a.st_dev == b.st_dev) {
    ::chmod(from.c_str(), NewFileMode());  // the recorder's file is private until now
    Place(from);
    return;
  }

  Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw std::runtime_error("cannot read " + from.string() + ": " + std::strerror(errno));
  Fd out{::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (out.fd < 0) ThrowWrite(errno, part_);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    if (stop && stop()) throw std::runtime_error("stopped while copying to " + path_.string());
    const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read " + from.string() + ": " + std::strerror(errno));
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.fd, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) ThrowWrite(errno, part_);
      done += w;
    }
  }
  // A full disk may only show when the data reaches it.
  if (::fsync(out.fd) != 0) ThrowWrite(errno, part_);
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) ThrowWrite(errno, part_);
  Place(part_);
}

}  // namespace quib::app
