/*
 * Sends each log line to stderr, if enabled, and to the registered sinks, with one mutex guarding
 * the shared sink tables and settings. Write and Problem copy the sinks under the lock and call
 * them after releasing it. LogCapture is built on this: it registers a sink that appends to its
 * own list, under a second mutex, and removes it when destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  std::map<int, Log::Sink> problemSinks;
  // One counter serves both maps, so a token names a sink in at most one of them and RemoveSink
  // can erase from both.
  int next = 1;
  bool toStderr = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(std::string_view line) {
  auto& s = State();
  std::vector<Sink> sinks;
  bool toStderr;
  {
    std::lock_guard lock(s.mutex);
    toStderr = s.toStderr;
    for (auto& [_, sink] : s.sinks) sinks.push_back(sink);
  }
  if (toStderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  // Called without the lock, so a sink may itself log or add and remove sinks; the mutex is not
  // recursive and would deadlock otherwise.
  for (auto& sink : sinks) sink(line);
}

void Log::Problem(std::string_view line) {
  Write(line);
  auto& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    for (auto& [_, sink] : s.problemSinks) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int token = s.next++;
  s.sinks[token] = std::move(sink);
  return token;
}

int Log::AddProblemSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int token = s.next++;
  s.problemSinks[token] = std::move(sink);
  return token;
}

void Log::RemoveSink(int token) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(token);
  s.problemSinks.erase(token);
}

bool Log::SetStderr(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.toStderr, enabled);
}

LogCapture::LogCapture(Kind which) {
  auto keep = [this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  };
  token_ = which == Kind::Problems ? Log::AddProblemSink(keep) : Log::AddSink(keep);
}

// The sink holds a bare pointer to this object, so it must not stay registered beyond it.
LogCapture::~LogCapture() { Log::RemoveSink(token_); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Takes no lock here, because Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds one.
size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
