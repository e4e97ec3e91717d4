#pragma once
// The engine log: plain text lines, no level or time stamp added. Lines go to
// every attached sink (stderr by default); tests attach a capture.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  static void Write(std::string_view line);
  // A problem with what was loaded or shown (an asset missing or refused, a
  // member of the wrong type, an unknown component, a text cut short): a line
  // like any other, also passed to the problem sinks, so a command that must
  // not succeed over broken content can list them and fail.
  static void Problem(std::string_view line);

  // Returns a token for RemoveSink. The default stderr sink can be switched off.
  static int AddSink(Sink sink);
  static int AddProblemSink(Sink sink);
  static void RemoveSink(int token);
  static bool SetStderr(bool enabled);  // returns the earlier setting
};

// Collects log lines for as long as it lives (tests, the host protocol).
class LogCapture {
 public:
  enum class Kind { All, Problems };
  explicit LogCapture(Kind which = Kind::All);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int token_;
};

}  // namespace engine
