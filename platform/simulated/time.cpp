// The simulated clock: a UTC reading and a local one, each set by the test, standing
// still until a Sleep moves both forward by what it was asked to wait.
#include <chrono>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

using Intervals = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

constexpr std::chrono::sys_days FirstDay = std::chrono::year{1601} / 1 / 1;

bool IsValid(const platform::SystemTime& time) {
  const std::chrono::year_month_day date{
      std::chrono::year{time.wYear}, std::chrono::month{time.wMonth}, std::chrono::day{time.wDay}};
  return time.wYear >= 1601 && time.wYear <= 30827 && date.ok() && time.wHour < 24 &&
         time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

Intervals SinceFirstDay(const platform::SystemTime& time) {
  const std::chrono::sys_days date =
      std::chrono::year{time.wYear} / std::chrono::month{time.wMonth} / std::chrono::day{time.wDay};
  return date - FirstDay + std::chrono::hours{time.wHour} + std::chrono::minutes{time.wMinute} +
         std::chrono::seconds{time.wSecond} + std::chrono::milliseconds{time.wMilliseconds};
}

platform::SystemTime FromSinceFirstDay(Intervals since) {
  const auto days = std::chrono::floor<std::chrono::days>(since);
  const std::chrono::year_month_day date{FirstDay + days};
  const std::chrono::hh_mm_ss<std::chrono::milliseconds> time{
      std::chrono::floor<std::chrono::milliseconds>(since - days)};
  using platform::Word;
  return {static_cast<Word>(static_cast<int>(date.year())),
          static_cast<Word>(static_cast<unsigned>(date.month())),
          static_cast<Word>(std::chrono::weekday{FirstDay + days}.c_encoding()),
          static_cast<Word>(static_cast<unsigned>(date.day())),
          static_cast<Word>(time.hours().count()),
          static_cast<Word>(time.minutes().count()),
          static_cast<Word>(time.seconds().count()),
          static_cast<Word>(time.subseconds().count())};
}

// A reading that is no valid date stays as the test set it.
void Advance(platform::SystemTime& time, std::chrono::milliseconds by) {
  if (IsValid(time)) {
    time = FromSinceFirstDay(SinceFirstDay(time) + by);
  }
}

struct Clock {
  // Saturday 2001-02-03 04:05:06.789 UTC, an hour later in the local zone.
  platform::SystemTime utc{2001, 2, 6, 3, 4, 5, 6, 789};
  platform::SystemTime local{2001, 2, 6, 3, 5, 5, 6, 789};
};

Clock& TheClock() {
  static Clock clock;
  return clock;
}

}  // namespace

void ResetClock() {
  TheClock() = Clock{};
}

void SetUtcClock(const platform::SystemTime& time) {
  TheClock().utc = time;
}

void SetLocalClock(const platform::SystemTime& time) {
  TheClock().local = time;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

void GetSystemTime(SystemTime* time) {
  simulated::Record({Operation::GetSystemTime, NO_HANDLE, {}, {}});
  *time = simulated::TheClock().utc;
}

void GetLocalTime(SystemTime* time) {
  simulated::Record({Operation::GetLocalTime, NO_HANDLE, {}, {}});
  *time = simulated::TheClock().local;
}

// Records the fields in the order of the record.
Bool SystemTimeToFileTime(const SystemTime* time, FileTime* fileTime) {
  simulated::Record({Operation::SystemTimeToFileTime,
                     NO_HANDLE,
                     {time->wYear, time->wMonth, time->wDayOfWeek, time->wDay, time->wHour,
                      time->wMinute, time->wSecond, time->wMilliseconds},
                     {}});
  if (!simulated::IsValid(*time)) {
    simulated::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto count = static_cast<std::uint64_t>(simulated::SinceFirstDay(*time).count());
  fileTime->dwLowDateTime = static_cast<Dword>(count);
  fileTime->dwHighDateTime = static_cast<Dword>(count >> 32);
  return 1;
}

// Returns at once, with both clocks moved on by the wait.
void Sleep(Dword milliseconds) {
  simulated::Record({Operation::Sleep, NO_HANDLE, {milliseconds}, {}});
  simulated::Advance(simulated::TheClock().utc, std::chrono::milliseconds{milliseconds});
  simulated::Advance(simulated::TheClock().local, std::chrono::milliseconds{milliseconds});
}

}  // namespace cotter::platform
