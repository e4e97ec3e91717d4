/*
 * Checks the local date and time that a run sees, which can be set from text instead of read from
 * the system. The clock is a global shared by the tests, and it advances with the engine's frame
 * time and not with real time. A time set before an engine exists is taken up by that engine and
 * dropped when it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/LocalClock.h"

namespace engine {
namespace {

TEST(LocalClock, ReadsTheDateAndTimeAsWrittenAndRefusesAnythingElse) {
  EXPECT_EQ(ParseLocalDateTime("2024-03-03T14:05:09.042"), (LocalDateTime{2024, 3, 3, 14, 5, 9, 42}));
  EXPECT_EQ(ParseLocalDateTime("2024-03-03T14:05:09"), (LocalDateTime{2024, 3, 3, 14, 5, 9, 0}));
  // A fraction counts as tenths first, so .5 is 500 ms and not 5.
  EXPECT_EQ(ParseLocalDateTime("2024-02-29T23:59:59.5"), (LocalDateTime{2024, 2, 29, 23, 59, 59, 500}));
  // 2023 isn't a leap year, and 24:00:00 is refused as an hour out of range. A fourth digit after
  // the point is an error instead of being rounded.
  for (const char* bad : {"", "2024-03-03", "2024-03-03 14:05:09", "2023-02-29T00:00:00", "2024-13-01T00:00:00",
                          "2024-03-03T24:00:00", "2024-03-03T14:60:00", "2024-03-03T14:05:09.0421", "14:05:09"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseLocalDateTime(bad), ArgumentError);
  }
  EXPECT_EQ(ToText(LocalDateTime{2024, 3, 3, 14, 5, 9, 42}), "2024-03-03T14:05:09.042");
}

TEST(LocalClock, ASetClockAdvancesWithTheFrameClockAcrossMidnightAndTheYear) {
  Engine engine;  // fixed clock: 1/30 s a frame
  LocalClock::Set(ParseLocalDateTime("2024-12-31T23:59:59.990"));
  EXPECT_EQ(ToText(LocalClock::Now()), "2024-12-31T23:59:59.990");
  // 59.990 s plus 1 s carries through minute, hour, day, month and year.
  engine.Advance(1.0);
  EXPECT_EQ(ToText(LocalClock::Now()), "2025-01-01T00:00:00.990");
}

TEST(LocalClock, SetBeforeTheEngineStartsItStartsWithTheRunAndEndsWithIt) {
  LocalClock::Set(ParseLocalDateTime("1999-06-01T08:00:00"));
  {
    Engine engine;
    engine.Advance(0.5);
    EXPECT_EQ(ToText(LocalClock::Now()), "1999-06-01T08:00:00.500");
  }
  Engine next;
  EXPECT_NE(LocalClock::Now().year, 1999) << "the next run reads the system's clock";
}

}  // namespace
}  // namespace engine
