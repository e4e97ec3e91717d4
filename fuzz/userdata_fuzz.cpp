// The host's user data message: any text must read as a record or fail with
// ArgumentError, its theme position must convert or fail the same way, and
// the record the system writes itself must read back unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"
#include "shell/records/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quib::Theme theme;
  try {
    theme = engine::FromJson<quib::Theme>(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const engine::ArgumentError&) {
    return 0;
  }
  try {
    int16_t position = theme.ThemeIdNumber();
    if (!theme.ThemeId && position != 0) __builtin_trap();
  } catch (const engine::ArgumentError&) {
  }
  quib::Theme back = engine::FromJson<quib::Theme>(theme.ToJson());
  if (back.TemplateId != theme.TemplateId || back.sound != theme.sound || back.image != theme.image ||
      back.ThemeId != theme.ThemeId || back.lyricsContent != theme.lyricsContent)
    __builtin_trap();
  return 0;
}
