#pragma once
// Numbers as text the way the system's strings are written: the invariant
// culture of the C#-like world those strings come from, never the process
// locale. Printing goes through std::to_chars and parsing through
// std::from_chars, so setlocale() changes nothing here.
//
// Default text (ToText) is the shortest text that reads back to the same
// value, laid out as float.ToString()/double.ToString() do: plain digits
// ("0.0001", "123456789") unless the value is below 1E-04 in magnitude or its
// integer part is longer than 9 digits (float) / 17 (double) and than its
// shortest digits, then "1.5E-05" / "1E+20"; "NaN", "Infinity", "-Infinity";
// negative zero keeps its sign ("-0").
//
// Standard specifiers (FormatNumber), letter case as given:
//   F<n>  fixed, n decimals (default 2): 0.5 -> "0.50"
//   N<n>  fixed with "," thousands groups: 1234.5 -> "1,234.50"
//   P<n>  percent, value times 100, n decimals (default 2), invariant layout
//         "n %" with a space before the sign: 0.456 -> P0 -> "46 %",
//         -0.5 -> "-50 %"
//   E<n>  scientific, n decimals (default 6), three exponent digits
//   G<n>  n significant digits (none or 0: as ToText)
//   R     as ToText (floating point only)
//   D<n>  integers only, zero-padded to n digits
// Custom patterns such as "0.00" or "#" are not supported (FormatError).
// Floating-point rounding works on the exact binary value, ties to the even
// digit (0.125 -> F2 -> "0.12"; 2.675 is really 2.67499.. -> "2.67"); integer
// digits cut by E or G round half up (12355 -> E2 -> "1.24E+004").
// A floating-point value that rounds to zero keeps its minus sign
// (-0.001 -> F2 -> "-0.00"); integers never show "-0".

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A format pattern or specifier that cannot be honoured.
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

std::string ToText(float value);
std::string ToText(double value);
std::string ToText(bool value);  // "True" / "False"
std::string ToText(std::int64_t value);
std::string ToText(std::uint64_t value);

// Integers of any width; characters and bool are not numbers here.
template <typename T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                  !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <Integer T>
std::string ToText(T value) {
  if constexpr (std::is_signed_v<T>) {
    return ToText(static_cast<std::int64_t>(value));
  } else {
    return ToText(static_cast<std::uint64_t>(value));
  }
}

// An empty specifier gives ToText. Throws FormatError for a specifier not listed above.
std::string FormatNumber(float value, std::string_view specifier);
std::string FormatNumber(double value, std::string_view specifier);
std::string FormatNumber(std::int64_t value, std::string_view specifier);
std::string FormatNumber(std::uint64_t value, std::string_view specifier);

// Shorthands for "F<decimals>" and "P<decimals>".
std::string ToFixed(double value, int decimals);
std::string ToPercent(double value, int decimals);

// Invariant parsing: surrounding white space, an optional '+' or '-',
// digits with an optional '.' and exponent, or "NaN" / "Infinity" in any
// letter case. Out-of-range magnitudes become infinity or zero, as the
// C#-like parse does. Anything else (",", "inf", hex, trailing text) is
// nullopt.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// Surrounding white space and an optional sign; nullopt when out of range.
std::optional<std::int32_t> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace engine
