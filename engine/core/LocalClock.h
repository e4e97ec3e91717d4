#pragma once
// The run's local date and time, for what the system names by the time (a
// video's file name). When set (the front end's --local-time) it starts there
// and advances with the frame clock, so a fixed-clock run names its files the
// same on every machine; otherwise it is the system's wall clock in the
// system's time zone.

#include <cstdint>
#include <string>

namespace engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// "2024-03-03T14:05:09.042"; the fraction is optional (one to three digits).
// Throws ArgumentError naming the text when it is no such date and time.
LocalDateTime ParseLocalDateTime(const std::string& text);
// The same form, always with three fraction digits.
std::string ToText(const LocalDateTime& t);

class LocalClock {
 public:
  // This run's clock starts at `start` now (at the frame clock's present time).
  static void Set(const LocalDateTime& start);
  static LocalDateTime Now();
};

}  // namespace engine
