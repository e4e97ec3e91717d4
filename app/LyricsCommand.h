#pragma once
// `quib lyrics convert FILE [--out F.json]`: reads lyrics timing in any form
// the app takes (its JSON record, LRC, SRT) and writes the JSON record, on
// stdout or to F.json, so a song's lyrics can be checked and stored as the
// host sends them.

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

int RunLyrics(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
