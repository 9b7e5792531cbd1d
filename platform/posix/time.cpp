// The clock and sleeping. Readings come from the real-time clock, broken down in UTC
// or in the machine's local zone; counts are 100-nanosecond intervals since
// 1601-01-01, as Win32 counts them, worked out with day arithmetic of our own.
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/errors.hpp"
#include "platform/posix/screen.hpp"

namespace cotter::platform {
namespace {

// The years that a SYSTEMTIME may name.
constexpr Word FirstYear = 1601;
constexpr Word LastYear = 30827;

constexpr std::uint64_t IntervalsPerMillisecond = 10000;
constexpr std::uint64_t MillisecondsPerDay = 86400000;

constexpr Word DaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of the year before the first of each month, in a common year.
constexpr Word DaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsLeapYear(std::uint32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t LengthOfMonth(std::uint32_t year, std::uint32_t month) {
  return DaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValid(const SystemTime& time) {
  return time.wYear >= FirstYear && time.wYear <= LastYear && time.wMonth >= 1 &&
         time.wMonth <= 12 && time.wDay >= 1 &&
         time.wDay <= LengthOfMonth(time.wYear, time.wMonth) && time.wHour < 24 &&
         time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// Days from 1601-01-01 to the record's date. 1601 is the first year of a 400-year
// cycle, so among the n years before the record's year n / 4 - n / 100 + n / 400
// are leap years.
std::uint64_t DaysSinceFirstDay(const SystemTime& time) {
  const std::uint64_t years = time.wYear - FirstYear;
  const std::uint64_t leapDays = years / 4 - years / 100 + years / 400;
  const std::uint64_t daysInYear = DaysBeforeMonth[time.wMonth - 1] +
                                   (time.wMonth > 2 && IsLeapYear(time.wYear) ? 1 : 0) +
                                   (time.wDay - 1u);
  return years * 365 + leapDays + daysInYear;
}

SystemTime FromCalendar(const struct tm& fields, long nanoseconds) {
  return SystemTime{static_cast<Word>(fields.tm_year + 1900), static_cast<Word>(fields.tm_mon + 1),
                    static_cast<Word>(fields.tm_wday), static_cast<Word>(fields.tm_mday),
                    static_cast<Word>(fields.tm_hour), static_cast<Word>(fields.tm_min),
                    // A SYSTEMTIME has no second 60: a leap second reads as the 59th.
                    static_cast<Word>(fields.tm_sec > 59 ? 59 : fields.tm_sec),
                    static_cast<Word>(nanoseconds / 1000000)};
}

struct timespec Now() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

void GetSystemTime(SystemTime* time) {
  const struct timespec now = Now();
  struct tm fields {};
  ::gmtime_r(&now.tv_sec, &fields);
  *time = FromCalendar(fields, now.tv_nsec);
}

void GetLocalTime(SystemTime* time) {
  const struct timespec now = Now();
  // The zone is read afresh, so that a change of TZ shows at once.
  ::tzset();
  struct tm fields {};
  ::localtime_r(&now.tv_sec, &fields);
  *time = FromCalendar(fields, now.tv_nsec);
}

// The day of the week is not looked at, as on Windows.
Bool SystemTimeToFileTime(const SystemTime* time, FileTime* fileTime) {
  if (!IsValid(*time)) {
    posix::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::uint64_t milliseconds =
      DaysSinceFirstDay(*time) * MillisecondsPerDay +
      ((time->wHour * 60u + time->wMinute) * 60u + time->wSecond) * 1000u + time->wMilliseconds;
  const std::uint64_t count = milliseconds * IntervalsPerMillisecond;
  fileTime->dwLowDateTime = static_cast<Dword>(count);
  fileTime->dwHighDateTime = static_cast<Dword>(count >> 32);
  return 1;
}

// 0 gives the rest of the time slice away; INFINITE waits for ever; any other count
// is slept in full, through the signals that interrupt it.
void Sleep(Dword milliseconds) {
  posix::DrawHeldCells();
  if (milliseconds == 0) {
    ::sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) {
      ::pause();
    }
  }
  struct timespec remaining {
    static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L
  };
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace cotter::platform
