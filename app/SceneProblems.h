#pragma once
// What went wrong while a scene loaded (a missing texture, an unknown
// component type, a member of the wrong type). The engine logs each and goes
// on, as it must while the app runs; the template author's commands list them
// and fail, unless asked to render anyway.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class LogCapture;
}

namespace quib::app {

// Collects the engine's log lines while it lives, instead of printing them;
// the problems among them are what the log's problem sinks receive.
class SceneProblems {
 public:
  SceneProblems();
  ~SceneProblems();
  std::vector<std::string> Lines() const;

  // Lists the problems on `err` under "quib <command>:". Returns true when
  // the work may go on: there were none, or `keepGoing`.
  bool Report(const std::string& command, bool keepGoing, std::ostream& err) const;

 private:
  std::unique_ptr<engine::LogCapture> lines_;
  std::unique_ptr<engine::LogCapture> problems_;
  bool stderrWas_;
};

}  // namespace quib::app
