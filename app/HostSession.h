#pragma once
// `quib host`: runs the system as the host app would embed it, speaking the
// host protocol as JSON lines. In: {"to": object, "method": m, "arg": s} host
// messages and control lines ({"advance": s}, {"pref": key}, {"inspect": path},
// {"back": true}, {"ads": {...}}, {"ad": "watch"}, {"quit": true}) and the screen's lines (app/HostScreen.h). Out: one line per host call, and one per
// control answer, and one per ad network action or callback. Engine log lines
// go to stderr.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/LocalClock.h"

namespace quib::app {

struct HostOptions {
  bool standalone = false;
  bool wallClock = false;
  bool log = false;
  bool list = false;  // print the host methods and exit
  uint32_t seed = 0;
  std::string dataDir;
  std::optional<std::string> videoDir, thumbDir, bundleDir, cacheDir;
  std::string scenesDir;  // the data root (scenes/)
  std::string readOnlyDataDir;  // the app's read-only data folder; empty: the build's
  int screenWidth = 720, screenHeight = 1280;
  std::string productName = "Quib Lyrics";
  std::optional<engine::LocalDateTime> localTime;  // the run's local clock starts here
  // What each ad network and format does ("A.rewarded" → "fill:3,manual").
  std::vector<std::pair<std::string, std::string>> adPolicies;
  std::string adIds;  // the live ad unit ids' setting (a JSON file), else $QUIB_AD_IDS
  std::string adNetwork = "A";  // the network the launch chooses for banners and rewarded ads: "A" or "B"
};

// The longest line read; a catalogue is far smaller. Longer lines are skipped
// with one line on stderr.
constexpr size_t kMaxHostLineBytes = 16u << 20;

// Parses `quib host` arguments; throws UsageError.
HostOptions ParseHostOptions(const std::vector<std::string>& args);

// `quib host` from its arguments: --help, --list, or a session.
int RunHostCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// Every method a host message can reach, by component type, as the rows of a
// Markdown table (the list docs/host-protocol.md carries).
std::string HostMethodTable();

// Runs until {"quit": true}, end of input, or the app quits. Returns the exit status.
int RunHost(const HostOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quib::app
