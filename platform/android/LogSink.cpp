#include "platform/android/LogSink.h"

#include <cstdio>

namespace platform {

LogSink StderrLog() {
  return [](const std::string& line) {
    // One fwrite a line keeps lines from the two threads whole.
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  };
}

}  // namespace platform
