#pragma once
// A file's bytes, as tests compare what was written.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quib::test {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace quib::test
