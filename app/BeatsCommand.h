#pragma once
// `quib beats SONG [--bias 10] [--multiplier 10] [--fps 30] [--csv]`: plays a
// song through the scene's real analyser and one beat effect on the fixed
// clock, as an export would, and prints the time and direction of every beat
// and a summary (beats per minute of rising crossings, share of frames above
// the threshold); with --csv, the beat level of every frame instead.

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

int RunBeats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
