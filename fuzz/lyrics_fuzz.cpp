// Lyrics timing from the host or a user's file (the JSON record, LRC, SRT):
// any input must read or fail with LyricsError. What reads is well formed
// (LRC and SRT: at least one line, in time order, from 0 on) and survives
// being written as the JSON record and read again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/records/LyricsFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  quib::LyricalData lyrics;
  try {
    lyrics = quib::ReadLyrics(text);
  } catch (const quib::LyricsError&) {
    return 0;
  }
  const auto& lines = lyrics._LyricalContent;
  if (quib::DetectLyricsFormat(text) != quib::LyricsFormat::Json) {
    if (lines.empty()) __builtin_trap();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!std::isfinite(lines[i].LyricsTime) || lines[i].LyricsTime < 0 || lines[i].Lyrics.empty()) __builtin_trap();
      if (i > 0 && lines[i - 1].LyricsTime > lines[i].LyricsTime) __builtin_trap();
    }
  }
  quib::LyricalData again = quib::ReadLyrics(quib::LyricsToJson(lyrics));
  if (again._LyricalContent.size() != lines.size()) __builtin_trap();
  for (size_t i = 0; i < lines.size(); ++i)
    if (again._LyricalContent[i].Lyrics != lines[i].Lyrics || again._LyricalContent[i].LyricsTime != lines[i].LyricsTime)
      __builtin_trap();
  return 0;
}
