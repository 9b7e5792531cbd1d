// The clock of the real platform layer, and the clock routines of the library on it.
//
// Readings are compared with the standard library's clock. A reading and the
// standard clock can be some milliseconds apart (Windows ticks the time of day in
// steps of up to 16 ms), hence the Resolution allowed between them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "library/internal.hpp"
#include "library/library.hpp"
#include "platform/platform.hpp"

namespace {

using namespace cotter::platform;
using std::chrono::milliseconds;

using Intervals = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

// From 1601-01-01 to 1970-01-01, the start of the standard clock.
constexpr Intervals SystemClockStart{116444736000000000};
constexpr Intervals Resolution = milliseconds{20};
constexpr std::int64_t MillisecondsPerDay = 86400000;

Intervals SystemClockNow() {
  return std::chrono::duration_cast<Intervals>(
             std::chrono::system_clock::now().time_since_epoch()) +
         SystemClockStart;
}

Intervals CountOf(const SystemTime& time) {
  FileTime fileTime{};
  EXPECT_NE(SystemTimeToFileTime(&time, &fileTime), 0)
      << time.wYear << "-" << time.wMonth << "-" << time.wDay;
  return Intervals{static_cast<std::int64_t>(std::uint64_t{fileTime.dwHighDateTime} << 32 |
                                             fileTime.dwLowDateTime)};
}

// How far the local zone is ahead of UTC just now.
Intervals LocalZoneOffset() {
  SystemTime utc{};
  SystemTime local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  return std::chrono::round<std::chrono::minutes>(CountOf(local) - CountOf(utc));
}

// ----- Conversion to a count ----------------------------------------------------------

struct KnownDate {
  SystemTime time;
  std::uint64_t count;  // as Win32 counts it
};

class KnownDateTest : public testing::TestWithParam<KnownDate> {};

TEST_P(KnownDateTest, ConvertsToTheCountOfWin32) {
  FileTime fileTime{};
  ASSERT_NE(SystemTimeToFileTime(&GetParam().time, &fileTime), 0);
  EXPECT_EQ(fileTime.dwLowDateTime, static_cast<Dword>(GetParam().count));
  EXPECT_EQ(fileTime.dwHighDateTime, static_cast<Dword>(GetParam().count >> 32));
}

// The day of the week is not looked at: some of these give a wrong one.
INSTANTIATE_TEST_SUITE_P(
    Dates, KnownDateTest,
    testing::Values(KnownDate{{1601, 1, 1, 1, 0, 0, 0, 0}, 0u},
                    KnownDate{{1601, 1, 1, 1, 0, 0, 0, 1}, 10000u},
                    KnownDate{{1601, 12, 1, 31, 23, 59, 59, 999}, 315359999990000u},
                    KnownDate{{1700, 3, 1, 1, 0, 0, 0, 0}, 31292352000000000u},
                    KnownDate{{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000u},
                    KnownDate{{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000u},
                    KnownDate{{2000, 1, 0, 1, 0, 0, 0, 0}, 125911584000000000u},
                    KnownDate{{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000u},
                    KnownDate{{2038, 1, 2, 19, 3, 14, 8, 0}, 137919572480000000u},
                    KnownDate{{2100, 3, 1, 1, 0, 0, 0, 0}, 157520160000000000u},
                    KnownDate{{2400, 2, 2, 29, 0, 0, 0, 0}, 252190368000000000u},
                    KnownDate{{30827, 12, 0, 31, 23, 59, 59, 999}, 9223149887999990000u}));

// Records that name no moment. (Wine takes 29 February 1900 and 2023, and the year
// 30828, as well; the posix layer refuses them, see posix_time_test.cpp.)
class InvalidRecordTest : public testing::TestWithParam<SystemTime> {};

TEST_P(InvalidRecordTest, FailsWithInvalidParameter) {
  FileTime fileTime{};
  EXPECT_EQ(SystemTimeToFileTime(&GetParam(), &fileTime), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

INSTANTIATE_TEST_SUITE_P(
    Records, InvalidRecordTest,
    testing::Values(SystemTime{1600, 12, 0, 31, 23, 59, 59, 999},
                    SystemTime{2000, 0, 0, 1, 0, 0, 0, 0}, SystemTime{2000, 13, 0, 1, 0, 0, 0, 0},
                    SystemTime{2000, 1, 0, 0, 0, 0, 0, 0}, SystemTime{2000, 1, 0, 32, 0, 0, 0, 0},
                    SystemTime{2000, 4, 0, 31, 0, 0, 0, 0}, SystemTime{2000, 2, 0, 30, 0, 0, 0, 0},
                    SystemTime{2000, 1, 0, 1, 24, 0, 0, 0}, SystemTime{2000, 1, 0, 1, 0, 60, 0, 0},
                    SystemTime{2000, 1, 0, 1, 0, 0, 60, 0},
                    SystemTime{2000, 1, 0, 1, 0, 0, 0, 1000}));

// ----- Readings -------------------------------------------------------------------------

TEST(Clock, UtcReadingAgreesWithTheSystemClock) {
  const Intervals before = SystemClockNow();
  SystemTime utc{};
  GetSystemTime(&utc);
  const Intervals after = SystemClockNow();
  const Intervals reading = CountOf(utc);
  EXPECT_GE(reading, before - Resolution);
  EXPECT_LE(reading, after + Resolution);
  // 1601-01-01 was a Monday.
  const auto days = std::chrono::floor<std::chrono::days>(reading).count();
  EXPECT_EQ(utc.wDayOfWeek, (days + 1) % 7);
}

// Local time is UTC moved by the zone: whole minutes (every zone is in steps of 15),
// no more than a day away.
TEST(Clock, LocalReadingIsUtcMovedByTheZone) {
  SystemTime utc{};
  SystemTime local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  const Intervals offset = CountOf(local) - CountOf(utc);
  const Intervals wholeMinutes = std::chrono::round<std::chrono::minutes>(offset);
  EXPECT_LE(std::chrono::abs(offset - wholeMinutes), Resolution);
  EXPECT_LT(std::chrono::abs(offset), std::chrono::hours{24});
}

TEST(MillisecondsOfDay, AgreesWithTheSystemClockInTheLocalZone) {
  const Intervals offset = LocalZoneOffset();
  const Intervals before = SystemClockNow() + offset - Resolution;
  const std::uint32_t reading = MillisecondsOfDay();
  const Intervals after = SystemClockNow() + offset + Resolution;
  EXPECT_LT(reading, 86400000u);
  // The reading lies between the two, on a clock that goes round once a day.
  const std::int64_t beforeOfDay = std::chrono::floor<milliseconds>(before).count();
  const std::int64_t sinceBefore =
      ((reading - beforeOfDay) % MillisecondsPerDay + MillisecondsPerDay) % MillisecondsPerDay;
  EXPECT_LE(sinceBefore, std::chrono::ceil<milliseconds>(after - before).count())
      << "reading " << reading << ", system clock " << beforeOfDay % MillisecondsPerDay;
}

TEST(LocalTimeStamp, AgreesWithTheSystemClockInTheLocalZone) {
  const Intervals offset = LocalZoneOffset();
  const Intervals before = SystemClockNow() + offset;
  std::uint64_t stamp = 0;
  LocalTimeStamp(stamp);
  const Intervals after = SystemClockNow() + offset;
  const Intervals reading{static_cast<std::int64_t>(stamp)};
  EXPECT_GE(reading, before - Resolution);
  EXPECT_LE(reading, after + Resolution);
}

// Two stamps around a pause of a second differ by about ten million intervals: by no
// less than the pause, and by no more than the standard steady clock saw pass.
TEST(LocalTimeStamp, AroundAOneSecondPauseDifferByAboutTenMillion) {
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  LocalTimeStamp(first);
  SleepMilliseconds(1000);
  LocalTimeStamp(second);
  const auto passed = std::chrono::steady_clock::now() - start;
  const Intervals difference{static_cast<std::int64_t>(second - first)};
  RecordProperty("difference", std::to_string(difference.count()));
  EXPECT_GE(difference, std::chrono::seconds{1} - Resolution);
  EXPECT_LE(difference, passed + Resolution);
}

}  // namespace
