#pragma once
// Full disks and size limits for tests, set up in a child process so the
// test itself is untouched: a small tmpfs in a mount namespace of its own
// (where the system allows one) or a file-size limit (everywhere).

#include <filesystem>
#include <functional>
#include <string>

namespace quib::test {

struct ChildOutcome {
  bool skipped;  // the set-up is not possible here
  std::string output;
};

// Runs body in a child process (so it may change its mount namespace or
// limits) and returns what it wrote; a body that throws means "cannot set up
// here".
ChildOutcome RunInChild(const std::function<std::string()>& body);

// A tmpfs of `bytes` over dir, seen only by this process. Throws when the
// system allows no mount namespace.
void MountTinyDevice(const std::filesystem::path& dir, size_t bytes);

// Writes past `bytes` fail with EFBIG (SIGXFSZ ignored).
void LimitFileSize(size_t bytes);

}  // namespace quib::test
