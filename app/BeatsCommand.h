#pragma once
// `quib beats SONG [options]`: plays a song through the scene's real analyser
// and one beat effect on the fixed clock, as an export would, and prints the
// time and direction of every beat and a summary (rising crossings a minute,
// share of frames above the threshold); with --suggest, the threshold
// suggested for the song (then used); with --reference, how well the rising
// crossings match known beat times; with --csv, the level of every frame.
// `quib beats --help` lists the options.

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

int RunBeats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
