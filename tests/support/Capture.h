#pragma once
// What a shell command prints on stdout (ffprobe, ffmpeg in the video tests).

#include <cstdio>
#include <string>

namespace quib::test {

inline std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

}  // namespace quib::test
