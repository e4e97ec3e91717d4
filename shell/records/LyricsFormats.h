#pragma once
// Lyrics timing as users have it: the app's own JSON record, LRC files
// ([mm:ss.xx] stamps) and SRT subtitles, all read into one LyricalData.
// Text that begins with "{" is the JSON record, read member by member as it
// is stored; anything else is SRT when a line holds "-->", LRC otherwise.
// LRC and SRT lines come out sorted by time, and a file with no timed line
// is an error rather than a song without lyrics.

#include <stdexcept>
#include <string>
#include <string_view>

#include "shell/records/LyricalData.h"

namespace quib {

// What is wrong with a lyrics text, ready to be logged after a prefix; LRC
// and SRT faults name their line ("line 4: ...").
class LyricsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class LyricsFormat { Json, Lrc, Srt };

// Which reader a text goes to (after a byte-order mark and blank space).
LyricsFormat DetectLyricsFormat(std::string_view text);

// Any of the three forms; throws LyricsError.
LyricalData ReadLyrics(std::string_view text);
LyricalData ReadLyricsJson(std::string_view text);
LyricalData ReadLrc(std::string_view text);
LyricalData ReadSrt(std::string_view text);

// The whole file at `path`, read as above; throws LyricsError (also when the
// file cannot be read).
LyricalData ReadLyricsFile(const std::string& path);

// The JSON record, indented, as ReadLyricsJson reads it back.
std::string LyricsToJson(const LyricalData& data);

}  // namespace quib
