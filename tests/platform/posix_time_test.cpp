// What the posix layer's clock does beyond what every layer shows: it follows the
// machine's local zone as TZ names it, and it sleeps as Win32 sleeps.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace {

using namespace cotter::platform;

using Intervals = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

Intervals CountOf(const SystemTime& time) {
  FileTime fileTime{};
  EXPECT_NE(SystemTimeToFileTime(&time, &fileTime), 0);
  return Intervals{static_cast<std::int64_t>(std::uint64_t{fileTime.dwHighDateTime} << 32 |
                                             fileTime.dwLowDateTime)};
}

// Dates that do not exist, and years after the last that a SYSTEMTIME may hold, are
// refused as every other record that names no moment.
TEST(SystemTimeToFileTime, RefusesTheDaysThatNoYearHasAndYearsBeyondTheLast) {
  for (const SystemTime& time :
       {SystemTime{1900, 2, 0, 29, 0, 0, 0, 0}, SystemTime{2023, 2, 0, 29, 0, 0, 0, 0},
        SystemTime{30828, 1, 0, 1, 0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << time.wYear << "-" << time.wMonth << "-" << time.wDay);
    FileTime fileTime{};
    EXPECT_EQ(SystemTimeToFileTime(&time, &fileTime), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// Each test may set TZ; what was there before is put back after it.
class ZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = ::getenv("TZ")) {
      earlier_ = zone;
    }
  }
  void TearDown() override {
    if (earlier_) {
      ::setenv("TZ", earlier_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> earlier_;
};

struct Zone {
  const char* tz;
  std::int64_t minutesAhead;  // of UTC
};

TEST_F(ZoneTest, LocalTimeFollowsTheZoneThatTzNames) {
  for (const Zone zone : {Zone{"UTC0", 0}, Zone{"XYZ-05:30", 330}, Zone{"XYZ+03", -180},
                          Zone{"XYZ-14", 840}, Zone{"XYZ+11", -660}}) {
    SCOPED_TRACE(zone.tz);
    ::setenv("TZ", zone.tz, 1);
    SystemTime utc{};
    SystemTime local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    // Rounded to the minute: the two readings were taken one after the other.
    EXPECT_EQ(std::chrono::round<std::chrono::minutes>(CountOf(local) - CountOf(utc)).count(),
              zone.minutesAhead);
  }
}

// Starts a child that installs a handler for SIGUSR1 and then sleeps; returns its pid.
template <typename Sleeper>
pid_t StartSleeper(Sleeper sleeper) {
  const pid_t child = ::fork();
  if (child == 0) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    ::sigaction(SIGUSR1, &action, nullptr);
    sleeper();
    ::_exit(0);
  }
  return child;
}

// An endless wait does not end, not even when a signal interrupts it.
TEST(Sleep, InfiniteWaitsThroughSignals) {
  const pid_t child = StartSleeper([] { Sleep(INFINITE); });
  ASSERT_GT(child, 0);
  ::usleep(100000);
  ::kill(child, SIGUSR1);
  ::usleep(100000);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the child stopped sleeping";
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
}

// A sleep that a signal interrupts goes on for the rest of its time.
TEST(Sleep, LastsItsTimeThroughSignals) {
  const pid_t child = StartSleeper([] {
    const auto start = std::chrono::steady_clock::now();
    Sleep(400);
    ::_exit(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds{400} ? 0 : 1);
  });
  ASSERT_GT(child, 0);
  ::usleep(50000);
  ::kill(child, SIGUSR1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
