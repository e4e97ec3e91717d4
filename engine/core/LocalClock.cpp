/*
 * Converts local times between calendar fields, text and a millisecond count, and answers what
 * time it is now. Set stores a start together with the frame clock's reading in the current run's
 * state, and Now adds the frame time elapsed since. Until Set has been called in a run, Now reads
 * the system clock instead.
 */
#include "engine/core/LocalClock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <regex>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Run.h"

namespace engine {
namespace {

using namespace std::chrono;

struct LocalClockState {
  std::optional<int64_t> startMs;  // the set start, as milliseconds of a day count from 1970
  double startSeconds = 0;         // the frame clock then
};

// Reads 0 while no engine exists, so a clock set and read without one stays at its start.
double FrameSeconds() {
  Engine* e = Engine::TryGet();
  return e ? e->unscaledTime() : 0.0;
}

// No time zone is applied; the fields are counted as they stand. 1970-01-02T00:00:01.500 gives
// 86400000 + 1500 = 86401500.
int64_t ToMs(const LocalDateTime& t) {
  const sys_days day{year{t.year} / t.month / t.day};
  return duration_cast<milliseconds>(day.time_since_epoch()).count() +
         ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

LocalDateTime FromMs(int64_t ms) {
  const sys_time<milliseconds> tp{milliseconds{ms}};
  // Rounds down rather than towards zero, so the rest is never negative, even before 1970: -1 ms
  // falls on 1969-12-31 with a rest of 86399999, which splits into 23:59:59.999.
  const sys_days day = floor<days>(tp);
  const year_month_day ymd{day};
  int64_t rest = (tp - day).count();
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  t.second = static_cast<int>(rest % 60);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.hour = static_cast<int>(rest / 3600);
  return t;
}

}  // namespace

LocalDateTime ParseLocalDateTime(const std::string& text) {
  static const std::regex form(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?)");
  std::smatch m;
  auto bad = [&] { return ArgumentError("'" + text + "' is no local date and time like 2024-03-03T14:05:09.042"); };
  if (!std::regex_match(text, m, form)) throw bad();
  LocalDateTime t;
  t.year = std::stoi(m[1]);
  t.month = std::stoi(m[2]);
  t.day = std::stoi(m[3]);
  t.hour = std::stoi(m[4]);
  t.minute = std::stoi(m[5]);
  t.second = std::stoi(m[6]);
  if (m[7].matched) {
    std::string f = m[7].str();
    // Pads on the right because the digits are a fraction: ".5" becomes "500", so 500 ms rather
    // than 5.
    f.resize(3, '0');
    t.millisecond = std::stoi(f);
  }
  const year_month_day ymd{year{t.year} / t.month / t.day};
  // The pattern checks only the digits' layout, so ranges are checked here: 2023-02-29, hour 24
  // and second 60 are all refused.
  if (!ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) throw bad();
  return t;
}

std::string ToText(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

void LocalClock::Set(const LocalDateTime& start) {
  auto& s = Run::Current().State<LocalClockState>();
  s.startMs = ToMs(start);
  s.startSeconds = FrameSeconds();
}

LocalDateTime LocalClock::Now() {
  const auto& s = Run::Current().State<LocalClockState>();
  // Rounds the whole elapsed time on each call, so errors don't add up: 1/30 s gives 33 ms and
  // 2/30 s gives 67.
  if (s.startMs) return FromMs(*s.startMs + std::llround((FrameSeconds() - s.startSeconds) * 1000.0));
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  LocalDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000)};
  return t;
}

}  // namespace engine
