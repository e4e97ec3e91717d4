#pragma once
// Zip archives written byte by byte, so tests can make the ones no archiver
// would: names with "..", backslashes or duplicates, symbolic links, the
// encryption flag, headers whose sizes lie, bombs made of zeros.

#include <cstdint>
#include <string>
#include <vector>

namespace quib::test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = true;
  // Zeros appended after `data`, deflated as a stream (for bombs; nothing of that size is held).
  uint64_t zeros = 0;
  bool symlink = false;    // a Unix symbolic link
  bool encrypted = false;  // the "encrypted" flag
  // The uncompressed size the headers claim; -1: the true one.
  int64_t claimedSize = -1;
};

std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries);

}  // namespace quib::test
