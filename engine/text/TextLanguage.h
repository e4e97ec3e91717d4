#pragma once
// Which language a lyric line is in, as the BCP-47 tag the shaper uses. The
// tag matters: Marathi and Hindi share Devanagari but some letters take other
// forms, and fonts pick those forms by language.

#include <string>
#include <string_view>

namespace engine {

struct TextLanguage {
  // `language` is an app language name (case ignored), a BCP-47 tag, or empty.
  // Empty or unknown names fall back to the script of `text`: Devanagari is
  // Hindi, Gurmukhi Punjabi, Latin English, and so on. Returns "" when the
  // text has no letters to go by.
  static std::string Resolve(std::string_view language, std::string_view text);

  // "Marathi" -> "mr"; "" for names the app does not use.
  static std::string TagForName(std::string_view name);

  // The tag of the first letter's script that this engine knows, or "".
  static std::string TagForScript(std::string_view text);
};

}  // namespace engine
