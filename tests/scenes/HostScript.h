#pragma once
// A `quib host` session run in-process from a script of JSON lines, as the
// host app drives it: what it printed (one JSON value a line), its stderr,
// the engine log and its exit status. Each test gets its own data folder
// (pid and test name), so checkouts running side by side never share files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HostSession.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "tests/support/FileText.h"

namespace quib::test {

struct HostTranscript {
  using Json = nlohmann::json;

  std::vector<Json> lines;  // stdout, parsed
  std::string err;
  std::vector<std::string> log;
  int status = 0;

  std::vector<Json> Calls(const std::string& name) const {
    std::vector<Json> out;
    for (auto& l : lines)
      if (l.value("call", "") == name) out.push_back(l);
    return out;
  }
  // Index of the first stdout line matching `pred`, or -1.
  template <class P>
  int IndexOf(P pred) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (pred(lines[i])) return static_cast<int>(i);
    return -1;
  }
  // Index of the nth host call of that name, or -1.
  int IndexOfCall(const std::string& name, int nth = 0) const {
    return IndexOf([&](const Json& l) { return l.value("call", "") == name && nth-- == 0; });
  }
  // Index of the nth line holding `key` ("inspect", "pref", "screenshot", "ad"…), or -1.
  int IndexOfKey(const std::string& key, int nth = 0) const {
    return IndexOf([&](const Json& l) { return l.contains(key) && nth-- == 0; });
  }
  bool Logged(const std::string& text) const {
    for (auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Whether the nth `{"inspect": name}` answer found the object active.
  bool Active(const std::string& name, int nth = 0) const {
    const int at = IndexOf([&](const Json& l) { return l.value("inspect", "") == name && nth-- == 0; });
    return at >= 0 && lines[at]["object"].value("active", false);
  }
  // The nth `{"inspect": name}` answer's component of that type; null when missing.
  Json Inspected(const std::string& name, const std::string& type, int nth = 0) const {
    const int at = IndexOf([&](const Json& l) { return l.value("inspect", "") == name && l.contains("object") && nth-- == 0; });
    if (at < 0) return nullptr;
    for (auto& c : lines[at]["object"]["components"])
      if (c.value("type", "") == type) return c;
    return nullptr;
  }
};

// Script lines: one JSON value a line, and a host message to an object.
inline std::string Line(const nlohmann::json& j) { return j.dump() + "\n"; }
inline std::string Message(const std::string& to, const std::string& method, const std::string& arg) {
  return Line({{"to", to}, {"method", method}, {"arg", arg}});
}

// A script in steps, for sessions that meet another thread (a server): the
// session reads a step's first line only once the step before it has been
// handled to its last line, so what a step waits for is checked between
// frames. Pass `stream()` to Host.
class SteppedScript : private std::streambuf {
 public:
  SteppedScript() : stream_(this) {}
  // JSON lines, each ending "\n".
  SteppedScript& Then(std::string lines) {
    steps_.push_back({std::move(lines), {}, 0});
    return *this;
  }
  // Frames one at a time, a few milliseconds apart, until `done` holds (at
  // most `seconds` of wall time; `timedOut()` tells).
  SteppedScript& Until(std::function<bool()> done, double seconds = 20) {
    steps_.push_back({{}, std::move(done), seconds});
    return *this;
  }
  std::istream& stream() { return stream_; }
  bool timedOut() const { return timedOut_; }

 private:
  struct Step {
    std::string lines;
    std::function<bool()> until;
    double seconds;
  };
  int_type underflow() override {
    while (gptr() == egptr()) {
      if (next_ == steps_.size()) return traits_type::eof();
      Step& step = steps_[next_];
      if (!step.until) {
        ++next_;
        setg(step.lines.data(), step.lines.data(), step.lines.data() + step.lines.size());
        continue;
      }
      if (!polling_) {
        polling_ = true;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(step.seconds));
      }
      if (step.until() || (timedOut_ = std::chrono::steady_clock::now() > deadline_)) {
        polling_ = false;
        ++next_;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      static char frame[] = "{\"advance\": 0.034}\n";
      setg(frame, frame, frame + sizeof frame - 1);
    }
    return traits_type::to_int_type(*gptr());
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool polling_ = false, timedOut_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::istream stream_;
};

class HostScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("quib-host-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data_);
    engine::Log::SetStderr(false);
  }
  void TearDown() override {
    engine::Log::SetStderr(true);
    std::filesystem::remove_all(data_);
    if (!mediaDir_.empty()) std::filesystem::remove_all(mediaDir_);
  }

  // A folder of this test's own for the songs and photos it hands the
  // session, beside the data folder so wiping that between sessions keeps it.
  const std::filesystem::path& Media() {
    if (mediaDir_.empty()) {
      mediaDir_ = data_.string() + "-media";
      std::filesystem::remove_all(mediaDir_);
      std::filesystem::create_directories(mediaDir_);
    }
    return mediaDir_;
  }

  // Runs the session on the repo's scenes with this test's data and cache
  // folders; `input` is everything the host app and user send, in order.
  HostTranscript Host(std::vector<std::string> args, const std::string& input) {
    std::istringstream in(input);
    return Host(std::move(args), in);
  }
  // The same from a stream the test feeds as the session reads it.
  HostTranscript Host(std::vector<std::string> args, std::istream& in) {
    for (const std::string& a : {std::string("--data-dir"), data_.string(), std::string("--scenes"),
                                 std::string(QUIB_SOURCE_DIR) + "/scenes", std::string("--cache-dir"),
                                 (data_ / "cache").string()})
      args.push_back(a);
    engine::LogCapture capture;
    std::ostringstream out, err;
    HostTranscript r;
    r.status = app::RunHost(app::ParseHostOptions(args), in, out, err);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) r.lines.push_back(HostTranscript::Json::parse(line));
    r.err = err.str();
    r.log = capture.Lines();
    return r;
  }

  // What brings the editor up: hosted, the host app answers the launch (the
  // editor scene is held until it does); then a few frames for its start.
  static std::string Launch(bool hosted = true) {
    return std::string(hosted ? "{\"to\": \"LaunchApp\", \"method\": \"CallQuibAndroidScreen\", \"arg\": \"ok\"}\n" : "") +
           "{\"advance\": 0.2}\n";
  }

  // The app's own catalogue, as the host app hands it over.
  static std::string SampleCatalogue() {
    return ReadFile(std::filesystem::path(app::DefaultReadOnlyDataDir()) / "ParticleJsonOnLoad.json");
  }

  std::filesystem::path data_;

 private:
  std::filesystem::path mediaDir_;
};

}  // namespace quib::test
