/*
 * Runs a test body in a forked child and hands its text back through a pipe, so mounts and limits
 * made by the body end with the child. The mount and size helpers change the process that calls
 * them, so they belong inside such a body. A std::exception thrown there reaches the parent as a
 * skipped outcome.
 */
#include "tests/support/DiskLimits.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quib::test {

namespace {

void WriteFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error(std::string("cannot write ") + path);
  close(fd);
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out;
    int status = 0;
    try {
      out = body();
    } catch (const std::exception& e) {
      out = std::string("setup: ") + e.what();
      status = 77;
    }
    if (write(fds[1], out.data(), out.size()) < 0) status = 1;
    _exit(status);
  }
  // While the parent holds a write end open, read never reports end of file and the loop below
  // would hang.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading, since a child with more text than the pipe holds would block in
  // write.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) throw std::runtime_error("the child process died");
  return {WEXITSTATUS(status) == 77, out};
}

void MountTinyDevice(const std::filesystem::path& dir, size_t bytes) {
  if (unshare(CLONE_NEWNS) != 0) {
    // Read before unshare: in a new user namespace without a mapping, these calls return the
    // overflow ids.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) throw std::runtime_error("no mount namespace here");
    // The kernel refuses an unprivileged gid_map until setgroups is denied.
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  const std::string options = "size=" + std::to_string(bytes);
  // Private propagation comes first, so the tmpfs does not spread to the parent's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
    throw std::runtime_error(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
}

void LimitFileSize(size_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit file sizes");
}

}  // namespace quib::test
