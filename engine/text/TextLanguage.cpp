/*
 * Picks a language tag for a line of text. Resolve tries the given language as a known name, then
 * as something shaped like a tag, and last goes by the script of the text.
 */
#include "engine/text/TextLanguage.h"

#include <algorithm>
#include <cctype>

#include <glib.h>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which bytes of non-ASCII text can be.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Tests the shape only, not whether the language exists: "pt-br" passes with a primary part of 2,
// "klingon" fails with 7.
bool LooksLikeTag(const std::string& s) {
  // Primary subtag of two or three letters, optional further subtags.
  const size_t dash = s.find_first_of("-_");
  const size_t primary = dash == std::string::npos ? s.size() : dash;
  if (primary < 2 || primary > 3) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

}  // namespace

std::string TextLanguage::TagForName(std::string_view name) {
  struct Entry {
    const char* name;
    const char* tag;
  };
  static constexpr Entry kNames[] = {
      {"english", "en"},  {"hindi", "hi"},    {"marathi", "mr"}, {"gujarati", "gu"}, {"punjabi", "pa"},
      {"telugu", "te"},   {"tamil", "ta"},    {"kannada", "kn"}, {"malayalam", "ml"}, {"arabic", "ar"},
  };
  const std::string lower = Lower(name);
  for (const Entry& e : kNames)
    if (lower == e.name) return e.tag;
  return "";
}

// The first character of a listed script decides, whatever follows: "12 " before Devanagari is
// skipped and gives "hi", but a leading Latin word gives "en".
std::string TextLanguage::TagForScript(std::string_view text) {
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns these two values for invalid and for incomplete UTF-8. Stopping here also keeps
    // g_utf8_next_char from stepping over bytes that were not validated.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return "";
    switch (g_unichar_get_script(c)) {
      case G_UNICODE_SCRIPT_LATIN: return "en";
      case G_UNICODE_SCRIPT_DEVANAGARI: return "hi";
      case G_UNICODE_SCRIPT_GUJARATI: return "gu";
      case G_UNICODE_SCRIPT_GURMUKHI: return "pa";
      case G_UNICODE_SCRIPT_TELUGU: return "te";
      case G_UNICODE_SCRIPT_TAMIL: return "ta";
      case G_UNICODE_SCRIPT_KANNADA: return "kn";
      case G_UNICODE_SCRIPT_MALAYALAM: return "ml";
      case G_UNICODE_SCRIPT_ARABIC: return "ar";
      default: break;  // digits, punctuation and spaces say nothing
    }
    p = g_utf8_next_char(p);
  }
  return "";
}

std::string TextLanguage::Resolve(std::string_view language, std::string_view text) {
  if (!language.empty()) {
    if (std::string tag = TagForName(language); !tag.empty()) return tag;
    const std::string lower = Lower(language);
    // Returned in lower case with its separators unchanged, so "PT-BR" gives "pt-br".
    if (LooksLikeTag(lower)) return lower;
  }
  return TagForScript(text);
}

}  // namespace engine
