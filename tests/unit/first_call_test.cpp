// The console is set up by whichever console routine a process calls first, and by
// no later call; and where standard output goes is decided then.
#include <algorithm>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

struct FirstCall {
  const char* name;
  void (*call)();
};

class FirstCallTest : public testing::TestWithParam<FirstCall> {};

TEST_P(FirstCallTest, FetchesBothHandlesOnceAndAsksOnlyOutputsModeBeforeTheFirstWrite) {
  InFreshProcess([] {
    GetParam().call();
    GetParam().call();
    EXPECT_THAT(
        platform::simulated::OperationsCalled(),
        ElementsAre(Operation::GetStdHandle, Operation::GetStdHandle, Operation::GetConsoleMode,
                    Operation::WriteConsoleA, Operation::WriteConsoleA));
    EXPECT_THAT(DescribedCalls(), testing::IsSupersetOf({"GetStdHandle(-10)", "GetStdHandle(-11)",
                                                         "GetConsoleMode(output)"}));
    EXPECT_EQ(ConsoleState.inputHandle, platform::simulated::InputHandle);
    EXPECT_EQ(ConsoleState.outputHandle, platform::simulated::OutputHandle);
    EXPECT_EQ(ConsoleState.inputKnown, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Routines, FirstCallTest,
                         testing::Values(FirstCall{"PutText", [] { PutText("x"); }},
                                         FirstCall{"PutChar", [] { PutChar('x'); }},
                                         FirstCall{"PutNewLine", [] { PutNewLine(); }},
                                         FirstCall{"PutUnsigned", [] { PutUnsigned(1); }},
                                         FirstCall{"PutSigned", [] { PutSigned(-1); }},
                                         FirstCall{"PutHex", [] { PutHex(1); }},
                                         FirstCall{"PutHexSized", [] { PutHexSized(1, 1); }},
                                         FirstCall{"PutHexByte", [] { PutHexByte(1); }},
                                         FirstCall{"PutBinary", [] { PutBinary(1); }},
                                         FirstCall{"PutBinarySized", [] { PutBinarySized(1, 2); }}),
                         [](const testing::TestParamInfo<FirstCall>& info) {
                           return info.param.name;
                         });

TEST(RedirectedOutput, GoesThroughWriteFileOneWritePerCall) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    PutSigned(-42);
    PutNewLine();
    PutHex(0xC0FFEE);
    EXPECT_EQ(platform::simulated::FileOutput(), "-42\r\n00C0FFEE");
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
    EXPECT_TRUE(platform::simulated::CallsOf(Operation::WriteConsoleA).empty());
    EXPECT_THAT(DescribedCalls(), testing::IsSupersetOf({"WriteFile(output, 3, \"-42\")",
                                                         "WriteFile(output, 2, \"\\x0D\\x0A\")",
                                                         "WriteFile(output, 8, \"00C0FFEE\")"}));
    EXPECT_EQ(platform::simulated::CallsOf(Operation::WriteFile).size(), 3u);
  });
}

// Redirected input does not change where output goes.
TEST(RedirectedInput, LeavesOutputOnTheConsole) {
  InFreshProcess([] {
    platform::simulated::SetStandardInput(platform::simulated::Stream::File);
    PutText("still here");
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "still here");
    EXPECT_FALSE(ConsoleState.inputIsConsole);
    EXPECT_TRUE(ConsoleState.outputIsConsole);
  });
}

// The input and screen routines set up the console when they are a process's first
// console call, and only then. Whether the input is a console is asked by the routines
// that read it one way from a console and another from a file or a pipe, and by no
// other.
struct FirstUse {
  const char* name;
  void (*call)();
  bool asksInput;
};

class SetUpOnFirstUseTest : public testing::TestWithParam<FirstUse> {};

TEST_P(SetUpOnFirstUseTest, FetchesTheHandlesBeforeAnythingElseAndOnce) {
  InFreshProcess([] {
    GetParam().call();
    GetParam().call();
    const std::vector<std::string> calls = DescribedCalls();
    std::vector<std::string> setUp = {"GetStdHandle(-10)", "GetStdHandle(-11)",
                                      "GetConsoleMode(output)"};
    if (GetParam().asksInput) {
      setUp.push_back("GetConsoleMode(input)");
    }
    ASSERT_GT(calls.size(), setUp.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + setUp.size()), setUp);
    EXPECT_EQ(platform::simulated::CallsOf(platform::simulated::Operation::GetStdHandle).size(),
              2u);
    EXPECT_EQ(ConsoleState.inputKnown, GetParam().asksInput ? 1 : 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Routines, SetUpOnFirstUseTest,
                         testing::Values(FirstUse{"GetLine",
                                                  [] {
                                                    char buffer[4];
                                                    GetLine(buffer, 4);
                                                  },
                                                  true},
                                         FirstUse{"GetHex", [] { GetHex(); }, true},
                                         FirstUse{"PollKey", [] { PollKey(); }, true},
                                         FirstUse{"DiscardKeys", [] { DiscardKeys(); }, false},
                                         FirstUse{"ClearScreen", [] { ClearScreen(); }, false},
                                         FirstUse{"MoveCursor", [] { MoveCursor(1, 2); }, false},
                                         FirstUse{"GetBufferSize", [] { GetBufferSize(); }, false},
                                         FirstUse{"SetColors", [] { SetColors(0x1E); }, false},
                                         FirstUse{"GetColors", [] { GetColors(); }, false}),
                         [](const testing::TestParamInfo<FirstUse>& info) {
                           return info.param.name;
                         });

// After output, the first read asks whether the input is a console, once, and reads it
// as what it is.
TEST(FirstRead, AfterOutputAsksWhetherTheInputIsAConsoleOnce) {
  InFreshProcess([] {
    platform::simulated::SetStandardInput(platform::simulated::Stream::File);
    platform::simulated::SetStandardInputBytes("one\ntwo\n");
    PutText("x");
    char buffer[8];
    EXPECT_EQ(GetLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "one");
    EXPECT_EQ(GetLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "two");
    const std::vector<std::string> calls = DescribedCalls();
    ASSERT_GT(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              (std::vector<std::string>{"GetStdHandle(-10)", "GetStdHandle(-11)",
                                        "GetConsoleMode(output)", ConsoleWriteOf("x"),
                                        "GetConsoleMode(input)"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetConsoleMode(input)"), 1);
    EXPECT_FALSE(ConsoleState.inputIsConsole);
  });
}

// DiscardKeys as the first call flushes the input handle it has just fetched.
TEST(DiscardKeys, AsTheFirstCallFlushesTheInputHandle) {
  InFreshProcess([] {
    platform::simulated::QueueKey('A', 0x1E, 'a');
    DiscardKeys();
    EXPECT_EQ(DescribedCalls().back(), "FlushConsoleInputBuffer(input)");
    EXPECT_EQ(platform::simulated::PendingEventCount(), 0u);
  });
}

}  // namespace
