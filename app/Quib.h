#pragma once
// The quib command line: the first argument names the command.
//
//   quib host [options]      speak the host protocol (JSON lines) on stdin/stdout
//   quib scene render ...    draw a scene file to PNGs (or, with --audio, to MP4)
//   quib scene types [TYPE]  every component and record type with its fields
//   quib beats SONG          the song's beats as the effects see them
//   quib synth OUT.wav       write a synthesized song
//   quib lyrics convert F    lyrics timing (JSON, LRC, SRT) as the JSON record
//   quib help

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

// Returns the exit status: 0 done, 1 the work failed, 2 the command line was wrong.
int RunQuib(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quib::app
