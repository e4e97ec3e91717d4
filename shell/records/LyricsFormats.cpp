/*
 * Turns lyrics in JSON, LRC or SRT form into LyricalData, and LyricalData back into JSON.
 * ReadLyricsFile loads the bytes and hands them to ReadLyrics, which picks a reader from the
 * content. The LRC and SRT readers decode to UTF-8, split into lines, gather Timed entries and
 * pass them to Finish, which sorts them and converts to seconds. Their string views point into the
 * decoded string, which has to outlive them. Malformed input is reported as LyricsError, and
 * ReadLyricsFile puts the path in front of the message.
 */
#include "shell/records/LyricsFormats.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"

namespace quib {
namespace {

using Line = LyricalData::LyricalContent;

// Times stay whole milliseconds until Finish, so offsets and comparisons are exact.
struct Timed {
  int64_t ms;
  std::string text;
};

// Unlike std::isdigit, this ignores the locale and is well defined for negative chars, which UTF-8
// bytes are where char is signed.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool AllDigits(std::string_view s) {
  // The empty test is needed because all_of is true for an empty range; a blank line would then
  // pass for a cue number in ReadSrt.
  return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// A run of up to `maxDigits` digits at `pos`; advances past it.
std::optional<int64_t> Digits(std::string_view s, size_t& pos, size_t minDigits, size_t maxDigits) {
  size_t start = pos;
  int64_t v = 0;
  while (pos < s.size() && IsDigit(s[pos]) && pos - start < maxDigits) v = v * 10 + (s[pos++] - '0');
  // A digit left over after maxDigits fails the read instead of splitting the number: with a limit
  // of 2, "123" gives nothing. pos may have moved even on failure, so callers give up rather than
  // retry from it.
  if (pos - start < minDigits || (pos < s.size() && IsDigit(s[pos]))) return std::nullopt;
  return v;
}

// ".5", ".50" and ".500" are all half a second: the digits are a decimal fraction.
std::optional<int64_t> FractionMs(std::string_view s, size_t& pos) {
  size_t start = pos;
  auto digits = Digits(s, pos, 1, 3);
  if (!digits) return std::nullopt;
  int64_t ms = *digits;
  // n starts at the number of digits read, so "5" is multiplied twice to 500, "05" once to 50, and
  // "500" not at all.
  for (size_t n = pos - start; n < 3; ++n) ms *= 10;
  return ms;
}

std::string LineError(size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// --- text decoding --------------------------------------------------------

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+2019 takes this branch and becomes E2 80 99: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t cp = 0;
    // The top bits of the lead byte give the count of continuation bytes: 110 means one, 1110 two,
    // 11110 three. A stray continuation byte matches none of them and fails.
    if ((c >> 5) == 6) n = 1, cp = c & 0x1F;
    else if ((c >> 4) == 14) n = 2, cp = c & 0x0F;
    else if ((c >> 3) == 30) n = 3, cp = c & 0x07;
    else return false;
    // i + n is the index of the last byte needed, so a sequence cut off by the end of the text is
    // rejected before it is read.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin[n] is the smallest value that needs n continuation bytes. C0 80 decodes to 0, below
    // 0x80, and is refused.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string FromUtf16(std::string_view s, bool bigEndian) {
  std::string out;
  auto unit = [&](size_t i) -> uint32_t {
    auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // An odd byte at the end has no partner and is left out.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half of a pair carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // The extra step of 2 below then skips the low half.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A half without its partner has no valid UTF-8 form, so it becomes the replacement character
    // U+FFFD.
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
  }
  return out;
}

// Old subtitle files are often Windows-1252, where 0x80-0x9F hold the curly
// quotes and dashes lyrics use.
std::string FromWindows1252(std::string_view s) {
  static constexpr uint16_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // Outside 0x80-0x9F the byte value is already the code point. Each byte maps to something, so
    // this decoding cannot fail and can serve as the last resort.
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
  }
  return out;
}

// UTF-8 text from a file's bytes: a UTF-8 mark dropped, UTF-16 with its mark
// converted, and bytes that are not UTF-8 read as Windows-1252.
std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  else if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  else if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  // One invalid sequence sends the whole text to Windows-1252. A byte E9 followed by a plain
  // letter, for example, lacks its continuation bytes and fails the test.
  if (ValidUtf8(bytes)) return std::string(bytes);
  return FromWindows1252(bytes);
}

// Ends a line at LF, CR or CRLF, counting the pair once so that reported line numbers stay right.
// The loop runs on to i == size to push the last line, which may be empty: "a\r\nb" gives two
// lines, and empty text gives one empty line. The views point into the caller's text.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

LyricalData Finish(std::vector<Timed> lines, const char* format) {
  if (lines.empty()) throw LyricsError(std::string("no timed line in the ") + format + " lyrics");
  // Repeated LRC stamps arrive out of order, so sorting is needed; the stable sort keeps lines
  // with equal times in file order.
  std::stable_sort(lines.begin(), lines.end(), [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
  LyricalData data;
  data._LyricalContent.reserve(lines.size());
  for (auto& l : lines) {
    Line line;
    line.Lyrics = std::move(l.text);
    line.LyricsTime = static_cast<float>(static_cast<double>(l.ms) / 1000.0);
    data._LyricalContent.push_back(std::move(line));
  }
  return data;
}

// --- LRC --------------------------------------------------------------------

// "mm:ss", "mm:ss.xx", "mm:ss.xxx" (also ':' before the fraction).
std::optional<int64_t> LrcStamp(std::string_view tag) {
  size_t pos = 0;
  auto minutes = Digits(tag, pos, 1, 6);
  if (!minutes || pos >= tag.size() || tag[pos++] != ':') return std::nullopt;
  auto seconds = Digits(tag, pos, 1, 2);
  if (!seconds || *seconds >= 60) return std::nullopt;
  int64_t ms = 0;
  if (pos < tag.size()) {
    if (tag[pos] != '.' && tag[pos] != ':') return std::nullopt;
    ++pos;
    auto fraction = FractionMs(tag, pos);
    if (!fraction) return std::nullopt;
    ms = *fraction;
  }
  // Anything left after the stamp makes the tag no stamp at all. "01:02.5" passes and gives (1 *
  // 60 + 2) * 1000 + 500 = 62500.
  if (pos != tag.size()) return std::nullopt;
  return (*minutes * 60 + *seconds) * 1000 + ms;
}

// Word stamps of enhanced LRC ("<00:12.34>word") are dropped; other angle
// brackets are text.
std::string DropWordStamps(std::string_view text) {
  std::string out;
  // close holds the position of the next '>'. Its start value 0 counts as already passed, and npos
  // means none is left, which ends the searching.
  size_t i = 0, close = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      // The next '>' is looked for again only once passed, so a run of '<' stays linear.
      if (close != std::string_view::npos && close <= i) close = text.find('>', i);
      if (close != std::string_view::npos && LrcStamp(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

int64_t ParseOffset(std::string_view value, size_t lineNo) {
  std::string_view v = Trim(value);
  bool negative = false;
  std::string_view digits = v;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // The limit of nine characters, leading zeros included, keeps the sum far inside int64_t. An
  // empty value is an error too, while "+250" gives 250 and "-250" gives -250.
  if (!AllDigits(digits) || digits.size() > 9)
    throw LyricsError(LineError(lineNo, "[offset:] needs a whole number of milliseconds, not '" + std::string(v) + "'"));
  int64_t ms = 0;
  for (char c : digits) ms = ms * 10 + (c - '0');
  return negative ? -ms : ms;
}

}  // namespace

// Looks at the decoded text: a leading brace means JSON, an arrow on some line means SRT. The rest
// counts as LRC, even empty text, for which ReadLrc then reports that there is no timed line.
LyricsFormat DetectLyricsFormat(std::string_view text) {
  std::string decoded = DecodeText(text);
  std::string_view body = Trim(decoded);
  if (body.starts_with("{")) return LyricsFormat::Json;
  for (std::string_view line : SplitLines(body))
    if (line.find("-->") != std::string_view::npos) return LyricsFormat::Srt;
  return LyricsFormat::Lrc;
}

// Passes on the original bytes, not the decoded copy, because the LRC and SRT readers can be
// called alone and decode for themselves.
LyricalData ReadLyrics(std::string_view text) {
  switch (DetectLyricsFormat(text)) {
    case LyricsFormat::Json:
      return ReadLyricsJson(text);
    case LyricsFormat::Srt:
      return ReadSrt(text);
    case LyricsFormat::Lrc:
      break;
  }
  return ReadLrc(text);
}

LyricalData ReadLyricsJson(std::string_view text) {
  try {
    return engine::FromJson<LyricalData>(std::string(text));
  } catch (const engine::ArgumentError& e) {
    throw LyricsError(e.what());
  }
}

// A line may open with several stamps, and its words are stored once for each:
// "[00:10.00][01:10.00]Hey" puts Hey at 10000 and at 70000 ms.
LyricalData ReadLrc(std::string_view bytes) {
  std::string decoded = DecodeText(bytes);
  std::vector<Timed> lines;
  // Subtracted from all lines after the loop, so the tag counts wherever it stands and the last
  // one wins. With an offset of 500, 10000 becomes 9500 and 300 is held at 0.
  int64_t offset = 0;
  size_t lineNo = 0;
  for (std::string_view raw : SplitLines(decoded)) {
    ++lineNo;
    std::string_view line = Trim(raw);
    std::vector<int64_t> stamps;
    size_t pos = 0;
    while (pos < line.size() && line[pos] == '[') {
      size_t close = line.find(']', pos);
      if (close == std::string_view::npos) break;
      std::string_view tag = line.substr(pos + 1, close - pos - 1);
      if (auto ms = LrcStamp(tag)) {
        stamps.push_back(*ms);
      } else if (!tag.empty() && IsDigit(tag[0])) {
        // A tag that starts with a digit is taken as a failed stamp, not as a header or words,
        // even when good stamps precede it.
        throw LyricsError(LineError(lineNo, "bad time stamp [" + std::string(tag) + "]"));
      } else if (stamps.empty()) {
        // A header tag ([ar:], [ti:], [offset:] ...); only the offset matters.
        size_t colon = tag.find(':');
        // Without a colon, find gives npos and the whole tag becomes the key; the npos test below
        // keeps colon + 1 from wrapping to 0.
        std::string key(Trim(tag.substr(0, colon)));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        if (key == "offset" && colon != std::string_view::npos) offset = ParseOffset(tag.substr(colon + 1), lineNo);
        pos = line.size();
        break;
      } else {
        break;  // brackets after the stamps belong to the words
      }
      pos = close + 1;
    }
    // Headers and untimed text end here, as do blank lines.
    if (stamps.empty()) continue;
    std::string text(Trim(DropWordStamps(line.substr(pos))));
    if (text.empty()) continue;  // a bare stamp marks a pause, not a line
    for (int64_t ms : stamps) lines.push_back({ms, text});
  }
  // A positive offset makes the words come sooner.
  for (auto& l : lines) l.ms = std::max<int64_t>(0, l.ms - offset);
  return Finish(std::move(lines), "LRC");
}

namespace {

// "hh:mm:ss,mmm" (or '.'), the fraction optional.
std::optional<int64_t> SrtStamp(std::string_view s) {
  s = Trim(s);
  size_t pos = 0;
  auto hours = Digits(s, pos, 1, 4);
  if (!hours || pos >= s.size() || s[pos++] != ':') return std::nullopt;
  auto minutes = Digits(s, pos, 2, 2);
  if (!minutes || *minutes >= 60 || pos >= s.size() || s[pos++] != ':') return std::nullopt;
  auto seconds = Digits(s, pos, 2, 2);
  if (!seconds || *seconds >= 60) return std::nullopt;
  int64_t ms = 0;
  if (pos < s.size() && (s[pos] == ',' || s[pos] == '.')) {
    ++pos;
    auto fraction = FractionMs(s, pos);
    if (!fraction) return std::nullopt;
    ms = *fraction;
  }
  if (pos != s.size()) return std::nullopt;
  // "01:02:03,5" gives ((1 * 60 + 2) * 60 + 3) * 1000 + 500 = 3723500.
  return ((*hours * 60 + *minutes) * 60 + *seconds) * 1000 + ms;
}

// Styling of subtitles: <i>, <font color=...>, and {\an8}-style overrides.
std::string DropTags(std::string_view text) {
  std::string out;
  size_t i = 0, angle = 0, brace = 0;  // the next closing marks, looked for again once passed
  while (i < text.size()) {
    if (text[i] == '<' || (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '\\')) {
      // A reference, so that the search result is kept for the next mark of the same kind. An
      // opening mark with no closing one later falls through and stays as text.
      size_t& next = text[i] == '<' ? angle : brace;
      if (next != std::string_view::npos && next <= i) next = text.find(text[i] == '<' ? '>' : '}', i);
      size_t close = next;
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

LyricalData ReadSrt(std::string_view bytes) {
  std::string decoded = DecodeText(bytes);
  struct Cue {
    int64_t ms;
    std::vector<std::string_view> text;
  };
  std::vector<Cue> cues;
  size_t lineNo = 0;
  for (std::string_view line : SplitLines(decoded)) {
    ++lineNo;
    size_t arrow = line.find("-->");
    if (arrow == std::string_view::npos) {
      // Lines before the first time line, such as the first cue number, belong to no cue and are
      // dropped.
      if (!cues.empty()) cues.back().text.push_back(line);
      continue;
    }
    // Only the start time is read; the part after the arrow is not parsed, as LyricalData holds no
    // end times.
    auto ms = SrtStamp(line.substr(0, arrow));
    if (!ms) throw LyricsError(LineError(lineNo, "bad start time '" + std::string(Trim(line.substr(0, arrow))) + "'"));
    // The cue number just before a time line is not text of the cue before.
    if (!cues.empty() && !cues.back().text.empty() && AllDigits(Trim(cues.back().text.back())))
      cues.back().text.pop_back();
    cues.push_back({*ms, {}});
  }
  std::vector<Timed> lines;
  for (const Cue& cue : cues) {
    std::string text;
    for (std::string_view part : cue.text) {
      std::string clean(Trim(DropTags(part)));
      // Removes blank separators and rows that held only tags. The remaining rows of a cue are
      // joined with newlines into one entry.
      if (clean.empty()) continue;
      if (!text.empty()) text += '\n';
      text += clean;
    }
    // A cue left without words gets no entry, so a file of empty cues fails in Finish.
    if (!text.empty()) lines.push_back({cue.ms, std::move(text)});
  }
  return Finish(std::move(lines), "SRT");
}

LyricalData ReadLyricsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LyricsError("cannot read " + path + ": " + std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw LyricsError("cannot read " + path);
  try {
    return ReadLyrics(text);
  } catch (const LyricsError& e) {
    throw LyricsError(path + ": " + e.what());
  }
}

std::string LyricsToJson(const LyricalData& data) {
  // Fields is not a const method, so writing goes through a copy and the caller's data stays
  // untouched.
  LyricalData copy = data;
  // Text that is not UTF-8 is written with replacement characters rather
  // than failing the whole record.
  return engine::WriteFields(copy).dump(2, ' ', false, engine::Json::error_handler_t::replace);
}

}  // namespace quib
