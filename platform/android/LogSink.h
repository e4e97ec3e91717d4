#pragma once
// Where the stand-ins write their diagnostics (the run hands in the engine
// log). Called from the main thread and the UI thread, so it must be safe for
// both at once.

#include <functional>
#include <string>

namespace platform {

using LogSink = std::function<void(const std::string& line)>;

// Writes each line to stderr whole.
LogSink StderrLog();

}  // namespace platform
