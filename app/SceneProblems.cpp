/*
 * Captures the engine's log while a scene loads and afterwards decides whether the render may go
 * on. Two captures run side by side, one for the log lines and one for the problems alone, and
 * Report prints their difference first and then the problems.
 */
#include "app/SceneProblems.h"

#include <algorithm>
#include <ostream>

#include "engine/core/Log.h"

namespace quib::app {

SceneProblems::SceneProblems()
    : lines_(std::make_unique<engine::LogCapture>()),
      problems_(std::make_unique<engine::LogCapture>(engine::LogCapture::Kind::Problems)),
      stderrWas_(engine::Log::SetStderr(false)) {}

// Puts back the setting the constructor found, so an outer silence stays in force.
SceneProblems::~SceneProblems() { engine::Log::SetStderr(stderrWas_); }

std::vector<std::string> SceneProblems::Lines() const { return problems_->Lines(); }

bool SceneProblems::Report(const std::string& command, bool keepGoing, std::ostream& err) const {
  const auto problems = Lines();
  // The load's other log lines are shown as the log would have shown them.
  for (const auto& line : lines_->Lines())
    if (std::find(problems.begin(), problems.end(), line) == problems.end()) err << line << "\n";
  // The other log lines are out by now, even for a clean load.
  if (problems.empty()) return true;
  err << "quib " << command << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
      << " in the scene" << (keepGoing ? " (rendering anyway: --keep-going)" : "") << ":\n";
  for (const auto& line : problems) err << "  " << line << "\n";
  if (!keepGoing) err << "quib " << command << ": nothing rendered; --keep-going renders anyway\n";
  return keepGoing;
}

}  // namespace quib::app
