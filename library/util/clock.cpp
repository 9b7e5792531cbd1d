// The time of day, time stamps and pauses, all from the local clock.
#include "library/internal.hpp"
#include "library/library.hpp"

void SleepMilliseconds(std::uint32_t milliseconds) {
  FlushOutput();
  platform::Sleep(milliseconds);
}

std::uint32_t MillisecondsOfDay() {
  platform::GetLocalTime(&TimeBuffer);
  const std::uint32_t seconds = std::uint32_t{TimeBuffer.wHour} * 3600 +
                                std::uint32_t{TimeBuffer.wMinute} * 60 + TimeBuffer.wSecond;
  return seconds * 1000 + TimeBuffer.wMilliseconds;
}

void LocalTimeStamp(std::uint64_t* destination) {
  platform::GetLocalTime(&TimeBuffer);
  // The conversion's result is not examined: a record it refuses leaves the count 0.
  platform::FileTime stamp{};
  platform::SystemTimeToFileTime(&TimeBuffer, &stamp);
  *destination = std::uint64_t{stamp.dwHighDateTime} << 32 | stamp.dwLowDateTime;
}
