// The standard handles and byte transfers of the real platform layer.
#include <gtest/gtest.h>

#include "platform/platform.hpp"

namespace {

using namespace cotter::platform;

TEST(StandardHandles, AreDistinctAndValid) {
  const Handle input = GetStdHandle(STD_INPUT_HANDLE);
  const Handle output = GetStdHandle(STD_OUTPUT_HANDLE);
  const Handle error = GetStdHandle(STD_ERROR_HANDLE);
  EXPECT_NE(input, output);
  EXPECT_NE(output, error);
  for (const Handle handle : {input, output, error}) {
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_NE(handle, NO_HANDLE);
  }
}

TEST(ByteTransfers, OnAnInvalidHandleFailWithErrorSixAndCountZero) {
  char byte = 'x';
  Dword count = 99;
  EXPECT_EQ(WriteFile(INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(count, 0u);
  count = 99;
  EXPECT_EQ(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(count, 0u);
}

// Whatever standard output is while the tests run, it is no console unless it is a
// terminal, and WriteConsoleA refuses what is no console.
TEST(ConsoleOutput, IsRefusedOnAHandleThatIsNoConsole) {
  Dword mode = 0;
  const Handle output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (GetConsoleMode(output, &mode) != 0) {
    GTEST_SKIP() << "standard output is a console here";
  }
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  Dword written = 99;
  EXPECT_EQ(WriteConsoleA(output, "x", 1, &written, nullptr), 0);
  EXPECT_EQ(written, 0u);
}

}  // namespace
