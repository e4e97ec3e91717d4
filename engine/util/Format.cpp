/*
 * Expands a pattern in one left-to-right pass, copying literal text and replacing each braced item
 * with the text of the argument it names. The scanner checks an item's syntax as it reads and
 * throws from the middle of the pass, so a caller gets the whole result or none. FormatArg::ToText
 * passes numbers on with their raw specifier, and padding is added afterwards to the finished
 * text.
 */
#include "engine/util/Format.h"

#include <cstdlib>

namespace engine {
namespace {

[[noreturn]] void Malformed(std::string_view pattern, size_t at, std::string_view why) {
  throw FormatError("Format pattern \"" + std::string(pattern) + "\" is malformed at position " +
                    std::to_string(at) + ": " + std::string(why) + ".");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Alignment counts characters, not bytes, of the UTF-8 text.
size_t CharCount(std::string_view text) {
  size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "é" (C3
  // A9) count once.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string FormatArg::ToText(std::string_view specifier) const {
  struct Visitor {
    std::string_view specifier;
    std::string operator()(std::string_view text) const { return std::string(text); }
    std::string operator()(const std::string& text) const { return text; }
    // The qualification is needed because the member FormatArg::ToText hides the free functions of
    // that name here.
    std::string operator()(bool flag) const { return engine::ToText(flag); }
    std::string operator()(float number) const { return FormatNumber(number, specifier); }
    std::string operator()(double number) const { return FormatNumber(number, specifier); }
    std::string operator()(std::int64_t number) const { return FormatNumber(number, specifier); }
    std::string operator()(std::uint64_t number) const { return FormatNumber(number, specifier); }
  };
  return std::visit(Visitor{specifier}, value_);
}

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  size_t i = 0;
  const size_t n = pattern.size();
  while (i < n) {
    char c = pattern[i];
    // Only a '}' outside an item arrives here, since an item consumes its own closing brace:
    // "{0}}}" with 5 gives "5}".
    if (c == '}') {
      if (i + 1 < n && pattern[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      Malformed(pattern, i, "a lone '}' must be written \"}}\"");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // {index[,alignment][:specifier]}
    const size_t open = i++;
    if (i >= n || !IsDigit(pattern[i])) Malformed(pattern, open, "'{' must start \"{index}\"");
    size_t index = 0;
    while (i < n && IsDigit(pattern[i])) {
      index = index * 10 + static_cast<size_t>(pattern[i] - '0');
      // Testing after each digit keeps index at or below 10,000,009, so a long run of digits
      // cannot overflow it.
      if (index > 1'000'000) Malformed(pattern, open, "index too large");
      ++i;
    }
    while (i < n && pattern[i] == ' ') ++i;
    long alignment = 0;
    if (i < n && pattern[i] == ',') {
      ++i;
      while (i < n && pattern[i] == ' ') ++i;
      bool left = i < n && pattern[i] == '-';
      if (left) ++i;
      if (i >= n || !IsDigit(pattern[i])) Malformed(pattern, open, "alignment must be a number");
      while (i < n && IsDigit(pattern[i])) {
        alignment = alignment * 10 + (pattern[i] - '0');
        if (alignment > 1'000'000) Malformed(pattern, open, "alignment too large");
        ++i;
      }
      while (i < n && pattern[i] == ' ') ++i;
      if (left) alignment = -alignment;
    }
    std::string_view specifier;
    if (i < n && pattern[i] == ':') {
      const size_t start = ++i;
      // The specifier ends at the first '}', so it cannot contain a brace itself. "{0:}" yields an
      // empty one, the same as "{0}".
      while (i < n && pattern[i] != '}') {
        if (pattern[i] == '{') Malformed(pattern, i, "'{' inside a format specifier");
        ++i;
      }
      specifier = pattern.substr(start, i - start);
    }
    if (i >= n || pattern[i] != '}') Malformed(pattern, open, "\"{index\" is not closed by '}'");
    ++i;
    if (index >= args.size()) {
      throw FormatError("Format pattern \"" + std::string(pattern) + "\" uses {" +
                        std::to_string(index) + "} but has " + std::to_string(args.size()) +
                        " argument(s).");
    }
    std::string text = args[index].ToText(specifier);
    const size_t width = static_cast<size_t>(std::labs(alignment));
    const size_t length = CharCount(text);
    // Padding goes before the text for a positive alignment and after it for a negative one: "ab"
    // under "{0,-5}" gets three trailing spaces. Text longer than the width is kept whole.
    if (alignment > 0 && length < width) out.append(width - length, ' ');
    out += text;
    if (alignment < 0 && length < width) out.append(width - length, ' ');
  }
  return out;
}

}  // namespace engine
