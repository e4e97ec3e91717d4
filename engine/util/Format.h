#pragma once
// Composite formatting of the system's strings: "{0} of {1}", "{0:P0}",
// "{0,-8}", with "{{" and "}}" for literal braces. Indexes may repeat and
// come in any order. Numbers take the specifiers of NumberText.h; text and
// bool ignore a specifier, as the C#-like original does. A malformed pattern
// or an index past the arguments throws FormatError.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/util/NumberText.h"

namespace engine {

// One argument of Format. Holds a view of text arguments, so it is meant to
// live only for the call it is passed to.
class FormatArg {
 public:
  FormatArg(std::string_view text) : value_(text) {}
  FormatArg(const char* text) : value_(std::string_view(text ? text : "")) {}
  FormatArg(const std::string& text) : value_(std::string_view(text)) {}
  // An absent string formats as nothing, like a null one.
  FormatArg(const std::optional<std::string>& text)
      : value_(text ? std::string_view(*text) : std::string_view()) {}
  FormatArg(char c) : value_(std::string(1, c)) {}
  FormatArg(bool flag) : value_(flag) {}
  FormatArg(float number) : value_(number) {}
  FormatArg(double number) : value_(number) {}
  template <Integer T>
  FormatArg(T number) {
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<std::int64_t>(number);
    } else {
      value_ = static_cast<std::uint64_t>(number);
    }
  }

  std::string ToText(std::string_view specifier) const;

 private:
  std::variant<std::string_view, std::string, bool, float, double, std::int64_t, std::uint64_t>
      value_;
};

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(pattern, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(pattern, list);
  }
}

}  // namespace engine
