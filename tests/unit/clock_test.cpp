// The clock routines over the simulated clock, which the tests set.
#include <cstring>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::SystemTime;
using testing::ElementsAre;

// UTC and local readings that differ in every field, so that a routine reading the
// wrong one shows.
constexpr SystemTime UtcNoon{1999, 7, 6, 20, 12, 0, 0, 0};

// Compares all eight fields in one go, weekday and milliseconds included. Padding bytes would take
// part in the comparison too, so this relies on a structure that has none.
bool SameReading(const SystemTime& a, const SystemTime& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Pairs a local reading with the milliseconds that have passed since its midnight. Only the last
// four fields of the reading, hour to millisecond, affect the count.
struct TimeOfDayCase {
  SystemTime local;
  std::uint32_t milliseconds;
};

class MillisecondsOfDayTest : public ConsoleTest,
                              public testing::WithParamInterface<TimeOfDayCase> {};

TEST_P(MillisecondsOfDayTest, CountsFromLocalMidnightWithOneReading) {
  // Noon in UTC would count as 43200000, which no case expects, so reading the UTC clock fails
  // every case.
  platform::simulated::SetUtcClock(UtcNoon);
  platform::simulated::SetLocalClock(GetParam().local);
  EXPECT_EQ(MillisecondsOfDay(), GetParam().milliseconds);
  // One call exactly: fields taken from two readings could come from either side of a carry and
  // give a count that matches neither.
  EXPECT_THAT(DescribedCalls(), ElementsAre("GetLocalTime()"));
  EXPECT_TRUE(SameReading(TimeBuffer, GetParam().local));
}

// Each of the first cases sets one field alone, so a wrong factor shows by itself. The mixed one
// adds up as 12 * 3600000 + 34 * 60000 + 56 * 1000 + 789 = 45296789, and the last is the largest
// count of a day.
INSTANTIATE_TEST_SUITE_P(Readings, MillisecondsOfDayTest,
                         testing::Values(TimeOfDayCase{{2024, 3, 0, 10, 0, 0, 0, 0}, 0},
                                         TimeOfDayCase{{2024, 3, 0, 10, 0, 0, 0, 1}, 1},
                                         TimeOfDayCase{{2024, 3, 0, 10, 0, 0, 1, 0}, 1000},
                                         TimeOfDayCase{{2024, 3, 0, 10, 0, 1, 0, 0}, 60000},
                                         TimeOfDayCase{{2024, 3, 0, 10, 1, 0, 0, 0}, 3600000},
                                         TimeOfDayCase{{2024, 3, 0, 10, 12, 34, 56, 789}, 45296789},
                                         TimeOfDayCase{{2024, 3, 0, 10, 23, 59, 59, 999},
                                                       86399999}));

// The count falls back to 0 at local midnight.
TEST_F(ConsoleTest, MillisecondsOfDayStartsAgainAtMidnight) {
  platform::simulated::SetLocalClock({2023, 12, 0, 31, 23, 59, 59, 999});
  const std::uint32_t beforeMidnight = MillisecondsOfDay();
  // The simulated sleep moves the local clock on, so this one millisecond carries through every
  // field up to the year.
  SleepMilliseconds(1);
  const std::uint32_t afterMidnight = MillisecondsOfDay();
  EXPECT_EQ(beforeMidnight, 86399999u);
  EXPECT_EQ(afterMidnight, 0u);
  EXPECT_EQ(TimeBuffer.wYear, 2024);
}

// The stamp counts units of 100 nanoseconds from the start of 1601, taken from the local reading
// as it stands, with no shift to UTC.
struct StampCase {
  SystemTime local;
  std::uint64_t stamp;
};

class LocalTimeStampTest : public ConsoleTest, public testing::WithParamInterface<StampCase> {};

TEST_P(LocalTimeStampTest, ConvertsTheLocalReadingLowHalfFirst) {
  platform::simulated::SetUtcClock(UtcNoon);
  platform::simulated::SetLocalClock(GetParam().local);
  // A pattern that no case expects, so a half left unwritten shows. Starting from 0 would hide a
  // missing write in the case whose stamp is 0.
  std::uint64_t destination = 0xAAAAAAAAAAAAAAAAu;
  LocalTimeStamp(destination);
  EXPECT_EQ(destination, GetParam().stamp);

  unsigned char bytes[8];
  std::memcpy(bytes, &destination, sizeof bytes);
  // Checks the order in memory, lowest byte first: the stamp 10000 is 0x2710, so byte 0 is 0x10,
  // byte 1 is 0x27 and the rest are 0.
  for (std::uint32_t index = 0; index < 8; ++index) {
    EXPECT_EQ(bytes[index], static_cast<unsigned char>(GetParam().stamp >> (8 * index)))
        << "byte " << index;
  }
  EXPECT_EQ(platform::simulated::OperationsCalled(),
            (std::vector{platform::simulated::Operation::GetLocalTime,
                         platform::simulated::Operation::SystemTimeToFileTime}));
  EXPECT_TRUE(SameReading(TimeBuffer, GetParam().local));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, LocalTimeStampTest,
    testing::Values(StampCase{{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000u},
                    StampCase{{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000u},
                    StampCase{{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000u},
                    StampCase{{1601, 1, 1, 1, 0, 0, 0, 1}, 10000u},
                    // A reading that the conversion refuses gives 0, not what the
                    // destination held.
                    StampCase{{2000, 13, 0, 1, 0, 0, 0, 0}, 0u}));

// The second crosses from 2016 into 2017, so the difference holds only if the date carries along
// with the time: 1000 milliseconds of 10000 units each.
TEST_F(ConsoleTest, LocalTimeStampsOneSecondApartDifferByTenMillion) {
  platform::simulated::SetLocalClock({2016, 12, 6, 31, 23, 59, 59, 500});
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  LocalTimeStamp(before);
  SleepMilliseconds(1000);
  LocalTimeStamp(after);
  EXPECT_EQ(after - before, 10000000u);
}

class SleepMillisecondsTest : public ConsoleTest,
                              public testing::WithParamInterface<std::uint32_t> {};

TEST_P(SleepMillisecondsTest, MakesOneSleepCallWithTheCountUnchanged) {
  SleepMilliseconds(GetParam());
  EXPECT_THAT(platform::simulated::Calls(),
              ElementsAre(testing::Field(&platform::simulated::Call::operation,
                                         platform::simulated::Operation::Sleep)));
  EXPECT_THAT(platform::simulated::Calls()[0].numbers, ElementsAre(GetParam()));
}

// Sleep gives 0 and INFINITE meanings of their own, yet both must reach it like any other count,
// in one call.
INSTANTIATE_TEST_SUITE_P(Counts, SleepMillisecondsTest,
                         testing::Values(0u, 1u, 10u, 1000u, platform::INFINITE));

}  // namespace
