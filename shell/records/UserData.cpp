/*
 * Parses a theme's text id into a checked 16-bit number, and writes the user data back out as one
 * JSON object assembled by hand so that its members keep their declared order.
 */
#include "shell/records/UserData.h"

#include <limits>

#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"

namespace quib {

int16_t Theme::ThemeIdNumber() const {
  if (!ThemeId) return 0;
  const std::string& text = *ThemeId;
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t i = 0, end = text.size();
  while (i < end && space(text[i])) ++i;
  while (end > i && space(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) throw engine::ArgumentError("ThemeId '" + text + "' is not a whole number");
  int64_t value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') throw engine::ArgumentError("ThemeId '" + text + "' is not a whole number");
    value = value * 10 + (text[i] - '0');
    // Stops long before value could overflow. 32768 itself must pass, because the sign is applied
    // later and "-32768" is valid. For "40000" the break leaves i on the last digit, so i < end
    // alone marks it as out of range.
    if (value > 32768) break;
  }
  if (negative) value = -value;
  if (i < end || value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    // Digits past the bound may still hide a letter; that is the plainer fault.
    for (; i < end; ++i)
      if (text[i] < '0' || text[i] > '9') throw engine::ArgumentError("ThemeId '" + text + "' is not a whole number");
    throw engine::ArgumentError("ThemeId '" + text + "' is outside -32768 to 32767");
  }
  return static_cast<int16_t>(value);
}

std::string Theme::ToJson() const {
  auto text = [](const engine::NullableString& s) {
    // The replace handler writes U+FFFD for invalid UTF-8, where the default would throw.
    return s ? engine::Json(*s).dump(-1, ' ', false, engine::Json::error_handler_t::replace) : std::string("null");
  };
  return "{\"TemplateId\":" + std::to_string(TemplateId) + ",\"sound\":" + text(sound) + ",\"image\":" + text(image) +
         ",\"ThemeId\":" + text(ThemeId) + ",\"lyricsContent\":" + text(lyricsContent) + "}";
}

}  // namespace quib
