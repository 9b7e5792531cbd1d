// The console is set up by whichever console routine a process calls first, and by
// no later call; and where standard output goes is decided then.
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

TEST_P(FirstCallTest, FetchesBothHandlesOnceBeforeTheFirstWrite) {
  InFreshProcess([] {
    GetParam().call();
    GetParam().call();
    EXPECT_THAT(
        platform::simulated::OperationsCalled(),
        ElementsAre(Operation::GetStdHandle, Operation::GetStdHandle, Operation::GetConsoleMode,
                    Operation::GetConsoleMode, Operation::WriteConsoleA, Operation::WriteConsoleA));
    EXPECT_THAT(DescribedCalls(),
                testing::IsSupersetOf({"GetStdHandle(-10)", "GetStdHandle(-11)",
                                       "GetConsoleMode(output)", "GetConsoleMode(input)"}));
    EXPECT_EQ(ConsoleState.inputHandle, platform::simulated::InputHandle);
    EXPECT_EQ(ConsoleState.outputHandle, platform::simulated::OutputHandle);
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
// console call, and only then.
struct FirstUse {
  const char* name;
  void (*call)();
};

class SetUpOnFirstUseTest : public testing::TestWithParam<FirstUse> {};

TEST_P(SetUpOnFirstUseTest, FetchesTheHandlesBeforeAnythingElseAndOnce) {
  InFreshProcess([] {
    GetParam().call();
    GetParam().call();
    const std::vector<std::string> calls = DescribedCalls();
    ASSERT_GT(calls.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 4),
                testing::ElementsAre("GetStdHandle(-10)", "GetStdHandle(-11)",
                                     "GetConsoleMode(output)", "GetConsoleMode(input)"));
    EXPECT_EQ(platform::simulated::CallsOf(platform::simulated::Operation::GetStdHandle).size(),
              2u);
  });
}

INSTANTIATE_TEST_SUITE_P(Routines, SetUpOnFirstUseTest,
                         testing::Values(FirstUse{"GetLine",
                                                  [] {
                                                    char buffer[4];
                                                    GetLine(buffer, 4);
                                                  }},
                                         FirstUse{"GetHex", [] { GetHex(); }},
                                         FirstUse{"PollKey", [] { PollKey(); }},
                                         FirstUse{"DiscardKeys", [] { DiscardKeys(); }},
                                         FirstUse{"ClearScreen", [] { ClearScreen(); }},
                                         FirstUse{"MoveCursor", [] { MoveCursor(1, 2); }},
                                         FirstUse{"GetBufferSize", [] { GetBufferSize(); }},
                                         FirstUse{"SetColors", [] { SetColors(0x1E); }},
                                         FirstUse{"GetColors", [] { GetColors(); }}),
                         [](const testing::TestParamInfo<FirstUse>& info) {
                           return info.param.name;
                         });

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
