#pragma once
// What an ad of one network and format does, as the front end or a test
// chooses it: it fills after some frames or fails with a message, and once
// shown the user watches it, closes it early, its screen goes away without a
// close (network B), it cannot be shown, or it waits for the driver.
//
//   "fill:3,manual"     fills 3 frames after the load, then waits when shown
//   "nofill:2:No fill"  fails 2 frames after the load with "No fill"
//   "fill,late-reward"  watched, but the reward arrives after the close

#include <string>

namespace platform::ads {

enum class Network { A, B };
enum class Format { Banner, Interstitial, Rewarded };

const char* NetworkName(Network n);
const char* FormatName(Format f);

enum class ShowOutcome {
  Watched,
  LateReward,   // watched; the reward comes after the close
  ClosedEarly,  // closed before the reward
  Destroyed,    // the ad's screen goes away without a close (network B)
  ShowFailure,  // loaded but cannot be shown
  Manual,       // shown, then waits for watch, close or destroy
};

struct AdPolicy {
  bool fill = true;
  int frames = 1;  // at least 1: no callback comes in the frame of its call
  std::string message = "No fill";
  ShowOutcome show = ShowOutcome::Watched;
};

// Reads one policy; std::invalid_argument naming what is wrong. Outcomes a
// network cannot produce (a destroyed screen on A) are refused.
AdPolicy ParseAdPolicy(Network network, const std::string& text);

// "A.rewarded" → network and format; std::invalid_argument otherwise.
void ParseAdKey(const std::string& key, Network& network, Format& format);

}  // namespace platform::ads
