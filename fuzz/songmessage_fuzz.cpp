// The host's song message: any text must read as a record or fail with
// ArgumentError; the lyrics it carries (the text itself, as on the device)
// must read or fail with LyricsError.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"
#include "shell/records/LyricsFormats.h"
#include "shell/records/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quib::SoundDetails song;
  try {
    song = engine::FromJson<quib::SoundDetails>(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const engine::ArgumentError&) {
    return 0;
  }
  quib::SoundDetails back = engine::FromJson<quib::SoundDetails>(engine::ToJson(song));
  if (back.soundpath != song.soundpath || back.lyrics != song.lyrics) __builtin_trap();
  if (song.lyrics) {
    try {
      quib::ReadLyrics(*song.lyrics);
    } catch (const quib::LyricsError&) {
    }
  }
  return 0;
}
