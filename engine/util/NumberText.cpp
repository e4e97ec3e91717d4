/*
 * Turns numbers into text and back without consulting the locale. For formatting with a specifier,
 * a finite value normally becomes a Decimal, which keeps sign, digits and point position apart; it
 * is rounded first, then a layout function writes the characters, and the sign goes in front last.
 * Layout never rounds, so that order matters. For parsing, text is trimmed, screened for spellings
 * that from_chars treats differently, and accepted only if it is consumed to the end. No state is
 * kept between calls.
 */
#include "engine/util/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// Shortest digits that still read back to the same value, the layout switch
// points of the C#-like general format.
constexpr int kFloatRoundTripDigits = 9;
constexpr int kDoubleRoundTripDigits = 17;
// Matches the three-digit limit in ParseSpecifier, so the specifiers built by ToFixed and
// ToPercent are accepted.
constexpr int kMaxPrecision = 999;

// value = 0.d1 d2 d3 ... x 10^scale; no leading or trailing zeros in digits,
// and empty digits mean zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Number of digits left of the point, negative when zeros follow the point: 12.5 is "125" with
  // scale 2, 0.00125 is "125" with scale -2.
  int scale = 0;
};

void TrimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero needs scale 0, because the layouts read the scale even without digits: "0.00" would
  // otherwise leave -2 here and print extra zeros in general layout.
  if (d.digits.empty()) d.scale = 0;
}

// Reads to_chars output: "[-]ddd[.ddd][e(+|-)xx]".
Decimal ParseCharsOutput(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  // Ends up as the point's place relative to the first non-zero digit. "0.0025" gives -2 with
  // digits "25"; "1.25e+02" gives 1, and the exponent raises the scale to 3.
  int intDigits = 0;
  bool seenPoint = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    char c = text[i];
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if (d.digits.empty() && c == '0') {
      // Leading zeros carry no digits, only shift the scale.
      if (seenPoint) --intDigits;
      continue;
    }
    d.digits.push_back(c);
    if (!seenPoint) ++intDigits;
  }
  int exponent = 0;
  if (i < text.size() && text[i] == 'e') {
    std::string_view e = text.substr(i + 1);
    // from_chars does not accept a leading '+', which to_chars writes for exponents that are not
    // negative.
    if (!e.empty() && e.front() == '+') e.remove_prefix(1);
    std::from_chars(e.data(), e.data() + e.size(), exponent);
  }
  d.scale = intDigits + exponent;
  TrimTrailingZeros(d);
  return d;
}

// A negative precision selects the to_chars overload that produces the shortest text reading back
// to the same T.
template <std::floating_point T>
std::string Chars(T value, std::chars_format format, int precision) {
  // Fixed output of a double can run to 309 integer digits plus the decimals.
  std::string buffer(static_cast<size_t>(std::max(precision, 0)) + 400, '\0');
  std::to_chars_result r =
      precision < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format)
                    : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format,
                                    precision);
  buffer.resize(static_cast<size_t>(r.ptr - buffer.data()));
  return buffer;
}

// Stays a template so that a float is shortened as a float: 0.1f gives "1", whereas widening it to
// double first would give many more digits.
template <typename T>
Decimal Shortest(T value) {
  Decimal d = ParseCharsOutput(Chars(value, std::chars_format::scientific, -1));
  d.negative = std::signbit(value);
  return d;
}

Decimal FixedDecimals(double value, int decimals) {
  Decimal d = ParseCharsOutput(Chars(value, std::chars_format::fixed, decimals));
  // The sign comes from the value, not from the rounded digits, so -0.001 at two decimals is a
  // negative zero. signbit also sees -0.0, which a "< 0" test misses.
  d.negative = std::signbit(value);
  return d;
}

// Scientific output has one digit before the point, hence count - 1: 1234.5 with count 3 gives
// "1.23e+03", stored as "123" with scale 4. The count must be at least 1, as 0 would ask Chars for
// the shortest form.
Decimal SignificantDigits(double value, int count) {
  Decimal d = ParseCharsOutput(Chars(value, std::chars_format::scientific, count - 1));
  d.negative = std::signbit(value);
  return d;
}

Decimal FromInteger(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  if (magnitude != 0) {
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
  }
  // Trimming leaves the scale alone, so 1200 becomes "12" with scale 4 and DigitAt supplies the
  // lost zeros.
  TrimTrailingZeros(d);
  return d;
}

// Integer digits are exact, so rounding them is plain half-up on the digits.
void RoundHalfUp(Decimal& d, int keep) {
  if (keep < 0) keep = 0;
  if (static_cast<int>(d.digits.size()) <= keep) return;
  // The first dropped digit alone decides. "1996" kept to 3 digits becomes "199", loses both nines
  // and ends as "2" with scale 4, which is 2000.
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits.pop_back();
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      // Every kept digit was a nine, or none was kept, so the carry creates a new leading digit:
      // "996" kept to 2 becomes "1" with scale 4, which is 1000.
      d.digits = "1";
      ++d.scale;
    }
  }
  TrimTrailingZeros(d);
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits) {
  out.push_back(letter);
  out.push_back(exponent < 0 ? '-' : '+');
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(digits.size()) < minDigits) {
    out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  }
  out += digits;
}

// Digit i of the significant digits (0 = first), zero beyond either end.
char DigitAt(const Decimal& d, int index) {
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

// Digits past the requested decimals are simply left out, so the caller must have rounded d to
// that place already.
std::string LayoutFixed(const Decimal& d, int decimals, bool grouped) {
  std::string integer;
  if (d.scale > 0) {
    for (int i = 0; i < d.scale; ++i) integer.push_back(DigitAt(d, i));
  } else {
    integer = "0";
  }
  std::string out;
  if (grouped) {
    // The first group takes the remainder, so 1234567 starts with "1" and continues ",234,567". A
    // length divisible by 3 starts with a full group, which avoids a leading comma.
    size_t lead = integer.size() % 3 == 0 ? 3 : integer.size() % 3;
    out = integer.substr(0, lead);
    for (size_t i = lead; i < integer.size(); i += 3) {
      out.push_back(',');
      out += integer.substr(i, 3);
    }
  } else {
    out = integer;
  }
  if (decimals > 0) {
    out.push_back('.');
    // The index is negative while zeros follow the point: 0.005 is "5" with scale -2, so indexes
    // -2, -1 and 0 give "005".
    for (int k = 0; k < decimals; ++k) out.push_back(DigitAt(d, d.scale + k));
  }
  return out;
}

std::string LayoutGeneral(const Decimal& d, int maxDigits, char expLetter) {
  int pointAt = d.scale;
  bool scientific = false;
  // 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and becomes "1E-05". Zero has
  // no digits and never takes an exponent.
  if (!d.digits.empty() && (pointAt > maxDigits || pointAt < -3)) {
    pointAt = 1;
    scientific = true;
  }
  std::string out;
  int next = 0;
  if (pointAt > 0) {
    for (; next < pointAt; ++next) out.push_back(DigitAt(d, next));
  } else {
    out = "0";
  }
  // With the point at 0 or below, no digit has been used yet, so the zeros after the point come
  // first and then all the digits.
  if (next < static_cast<int>(d.digits.size()) || pointAt < 0) {
    out.push_back('.');
    for (int z = pointAt; z < 0; ++z) out.push_back('0');
    out.append(d.digits, static_cast<size_t>(next), std::string::npos);
  }
  if (scientific) AppendExponent(out, d.scale - 1, expLetter, 2);
  return out;
}

std::string LayoutExponential(const Decimal& d, int decimals, char expLetter) {
  std::string out(1, DigitAt(d, 0));
  if (decimals > 0) {
    out.push_back('.');
    for (int k = 1; k <= decimals; ++k) out.push_back(DigitAt(d, k));
  }
  // Decimal puts its first digit after the point and this layout puts it before, so the exponent
  // is one less than the scale. Zero gets exponent 0.
  AppendExponent(out, d.digits.empty() ? 0 : d.scale - 1, expLetter, 3);
  return out;
}

struct Specifier {
  char letter = 'G';  // as written, lower or upper case
  // -1 means that no precision was written, which differs from 0: "F" prints two decimals and "F0"
  // none.
  int precision = -1;
};

Specifier ParseSpecifier(std::string_view specifier) {
  Specifier s;
  if (specifier.empty()) return s;
  char letter = specifier.front();
  bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  std::string_view digits = specifier.substr(1);
  bool allDigits = std::all_of(digits.begin(), digits.end(),
                               [](char c) { return c >= '0' && c <= '9'; });
  // Only the shape is checked here; whether the letter suits the number is decided by the switch
  // of each formatter. The limit counts characters, so "F0010" is refused too.
  if (!isLetter || !allDigits || digits.size() > 3) {
    throw FormatError("Format specifier \"" + std::string(specifier) +
                      "\" is not supported; use F, N, P, E, G, R or D with up to 999 digits.");
  }
  s.letter = letter;
  if (!digits.empty()) {
    s.precision = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), s.precision);
  }
  return s;
}

[[noreturn]] void Unsupported(const Specifier& s, std::string_view kind, std::string_view letters) {
  throw FormatError(std::string("Format specifier ") + s.letter + " does not apply to " +
                    std::string(kind) + "; use one of " + std::string(letters) + ".");
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string WithSign(const Decimal& d, std::string body) {
  return d.negative ? "-" + body : body;
}

std::string Percent(const Decimal& d, int decimals) {
  return WithSign(d, LayoutFixed(d, decimals, true) + " %");
}

template <typename T>
std::string FormatFloating(T value, std::string_view specText, int roundTripDigits) {
  // Parsed before the NaN and infinity tests, so a malformed specifier throws whatever the value
  // is.
  Specifier s = ParseSpecifier(specText);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Widening a float is exact, so fixed and scientific output show its true binary value: 0.1f
  // under F10 gives "0.1000000015", though plain G gives "0.1".
  double exact = static_cast<double>(value);
  char upper = Upper(s.letter);
  char expLetter = s.letter == Upper(s.letter) ? 'E' : 'e';
  switch (upper) {
    case 'R':
    case 'G': {
      if (upper == 'R' || s.precision <= 0) {
        Decimal d = Shortest(value);
        int maxDigits = std::max(static_cast<int>(d.digits.size()), roundTripDigits);
        return WithSign(d, LayoutGeneral(d, maxDigits, expLetter));
      }
      Decimal d = SignificantDigits(exact, s.precision);
      // The precision is also the limit for plain layout: 1234.5 under G3 has scale 4, above 3,
      // and prints "1.23E+03".
      return WithSign(d, LayoutGeneral(d, s.precision, expLetter));
    }
    case 'F':
    case 'N': {
      int decimals = s.precision < 0 ? 2 : s.precision;
      Decimal d = FixedDecimals(exact, decimals);
      return WithSign(d, LayoutFixed(d, decimals, upper == 'N'));
    }
    case 'P': {
      int decimals = s.precision < 0 ? 2 : s.precision;
      // Exact digits two places further, then the point moves: no x100 in
      // binary that could round on its own.
      Decimal d = FixedDecimals(exact, decimals + 2);
      // Moving the point multiplies by 100: 0.12345 under P1 is first rounded to 0.123, then shown
      // as "12.3 %". Zero must keep scale 0, or its integer part would print as "00".
      if (!d.digits.empty()) d.scale += 2;
      return Percent(d, decimals);
    }
    case 'E': {
      int decimals = s.precision < 0 ? 6 : s.precision;
      Decimal d = SignificantDigits(exact, decimals + 1);
      return WithSign(d, LayoutExponential(d, decimals, expLetter));
    }
    default:
      Unsupported(s, "floating-point values", "F N P E G R");
  }
}

std::string FormatInteger(std::uint64_t magnitude, bool negative, std::string_view specText) {
  Specifier s = ParseSpecifier(specText);
  Decimal d = FromInteger(magnitude, negative);
  char upper = Upper(s.letter);
  char expLetter = s.letter == Upper(s.letter) ? 'E' : 'e';
  switch (upper) {
    case 'G': {
      if (s.precision <= 0) return WithSign(d, LayoutFixed(d, 0, false));
      RoundHalfUp(d, s.precision);
      return WithSign(d, LayoutGeneral(d, s.precision, expLetter));
    }
    case 'D': {
      // Taken from the magnitude because d has lost its trailing zeros. The sign does not count
      // toward the width: -42 under D5 gives "-00042".
      std::string body = std::to_string(magnitude);
      if (static_cast<int>(body.size()) < s.precision) {
        body.insert(0, static_cast<size_t>(s.precision) - body.size(), '0');
      }
      return WithSign(d, body);
    }
    case 'F':
    case 'N':
      return WithSign(d, LayoutFixed(d, s.precision < 0 ? 2 : s.precision, upper == 'N'));
    case 'P':
      if (!d.digits.empty()) d.scale += 2;
      return Percent(d, s.precision < 0 ? 2 : s.precision);
    case 'E': {
      int decimals = s.precision < 0 ? 6 : s.precision;
      // One digit stands before the point, hence the extra one. 99995 under E3 keeps four digits,
      // carries through all the nines and prints "1.000E+005".
      RoundHalfUp(d, decimals + 1);
      return WithSign(d, LayoutExponential(d, decimals, expLetter));
    }
    default:
      Unsupported(s, "integers", "F N P E G D");
  }
}

std::string_view Trim(std::string_view text) {
  // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
  // return.
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Upper(x) == Upper(y);
         });
}

// Whether an out-of-range decimal text is too large (true) or too small.
bool TooLarge(std::string_view digitsAndExponent) {
  // Finds the decimal place of the first non-zero digit and adds the exponent. "0.001e400" gives
  // -2 + 400, too large; "1000e-400" gives 4 - 400, too small. The text must already have been
  // matched in full by from_chars, since characters after the exponent sign are taken as digits
  // unchecked.
  bool seenPoint = false;
  bool seenNonZero = false;
  int intDigits = 0;
  int leadingFractionZeros = 0;
  size_t i = 0;
  for (; i < digitsAndExponent.size(); ++i) {
    char c = digitsAndExponent[i];
    if (c == '.') {
      seenPoint = true;
    } else if (c == 'e' || c == 'E') {
      break;
    } else if (!seenPoint) {
      if (seenNonZero || c != '0') {
        seenNonZero = true;
        ++intDigits;
      }
    } else if (!seenNonZero) {
      if (c == '0') {
        ++leadingFractionZeros;
      } else {
        seenNonZero = true;
      }
    }
  }
  // Decimal exponent of the first non-zero digit, plus one.
  int firstDigitPlace = intDigits > 0 ? intDigits : -leadingFractionZeros;
  long long exponent = 0;
  if (i < digitsAndExponent.size()) {
    std::string_view e = digitsAndExponent.substr(i + 1);
    bool minus = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    // Saturate: only the sign of the total matters.
    for (char c : e) {
      exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000LL);
    }
    if (minus) exponent = -exponent;
  }
  return firstDigitPlace + exponent > 0;
}

template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoreCase(body, "NaN")) return std::numeric_limits<T>::quiet_NaN();
  if (EqualsIgnoreCase(body, "Infinity")) {
    return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  // from_chars would also take "inf", "nan(...)" and a second sign.
  if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) {
    return std::nullopt;
  }
  T value{};
  auto [end, error] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // Tested before the error code because an out-of-range number still reports the end of the
  // matched text, so trailing characters are refused there as well.
  if (end != body.data() + body.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow with the same code and leaves value unset, so the
    // text itself has to tell them apart.
    value = TooLarge(body) ? std::numeric_limits<T>::infinity() : T{0};
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  // Negating last also covers the replaced values: "-1e999" gives negative infinity and "-0" gives
  // negative zero.
  return negative ? -value : value;
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would parse as -5. A lone '-' is left to from_chars, which lets the
    // lowest value of T parse without a negation that would overflow.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string ToText(float value) { return FormatFloating(value, {}, kFloatRoundTripDigits); }
std::string ToText(double value) { return FormatFloating(value, {}, kDoubleRoundTripDigits); }
std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(std::int64_t value) { return std::to_string(value); }
std::string ToText(std::uint64_t value) { return std::to_string(value); }

std::string FormatNumber(float value, std::string_view specifier) {
  return FormatFloating(value, specifier, kFloatRoundTripDigits);
}

std::string FormatNumber(double value, std::string_view specifier) {
  return FormatFloating(value, specifier, kDoubleRoundTripDigits);
}

std::string FormatNumber(std::int64_t value, std::string_view specifier) {
  // The magnitude of INT64_MIN does not fit in int64, so negate in unsigned.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  return FormatInteger(magnitude, value < 0, specifier);
}

std::string FormatNumber(std::uint64_t value, std::string_view specifier) {
  return FormatInteger(value, false, specifier);
}

std::string ToFixed(double value, int decimals) {
  // Out-of-range requests are clamped instead of throwing: -3 decimals acts as 0 and 5000 as 999.
  return FormatNumber(value, "F" + std::to_string(std::clamp(decimals, 0, kMaxPrecision)));
}

std::string ToPercent(double value, int decimals) {
  return FormatNumber(value, "P" + std::to_string(std::clamp(decimals, 0, kMaxPrecision)));
}

std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<std::int32_t> ParseInt(std::string_view text) {
  return ParseInteger<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) {
  return ParseInteger<std::int64_t>(text);
}

}  // namespace engine
