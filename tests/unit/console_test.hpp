// What the unit tests share: a fixture that gives each test a fresh simulated
// console, and the checks of what reached it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/internal.hpp"
#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"

// A result as value and error indicator, in failure messages.
template <typename Value>
void PrintTo(const Result<Value>& result, std::ostream* out) {
  *out << "{" << static_cast<std::int64_t>(result.value) << (result.error ? ", error}" : "}");
}

// Each test starts with the library's console set up, its input's kind known, its output
// as after a first text (the crash filter set), nothing held of the output of the tests
// before, no line kept from an earlier test's read, and nothing recorded yet, whichever
// test runs first.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureConsoleInput();
    PutText(" ");
    FlushOutput();
    DropConsoleLinesAhead();
    platform::simulated::Reset();
  }
};

// Every call since the test began, as text: WriteConsoleA(output, 3, "-42").
inline std::vector<std::string> DescribedCalls() {
  std::vector<std::string> described;
  for (const platform::simulated::Call& call : platform::simulated::Calls()) {
    described.push_back(platform::simulated::Describe(call));
  }
  return described;
}

// Every call since the test began once the output still held has been written out, as a
// program's next wait or its end writes it: in one write, the last call.
inline std::vector<std::string> CallsOnceWrittenOut() {
  FlushOutput();
  return DescribedCalls();
}

// What reached the console once the output still held has been written out.
inline const std::string& ConsoleOutputOnceWrittenOut() {
  FlushOutput();
  return platform::simulated::ConsoleOutput();
}

// The call that writes text to the simulated console's output handle.
inline std::string ConsoleWriteOf(const std::string& text) {
  return platform::simulated::Describe({platform::simulated::Operation::WriteConsoleA,
                                        platform::simulated::OutputHandle,
                                        {static_cast<std::int64_t>(text.size())},
                                        text});
}

// Runs check in a process of its own, started afresh, for what depends on the
// library's first call in a process. The test fails when an expectation of check fails.
template <typename Check>
void InFreshProcess(Check check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::simulated::Reset();
        check();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}
