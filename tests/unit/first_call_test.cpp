// The console is set up by whichever console routine a process calls first, and by
// no later call; and where standard output goes is decided then: to the console or a
// file through the library's own gathering, or into the C runtime's stream.
#include <algorithm>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

struct FirstCall {
  const char* name;
  void (*call)();
  const char* text;  // what one call writes
};

class FirstCallTest : public testing::TestWithParam<FirstCall> {};

// The set-up, then the crash filter once, before the first byte is held: the writes that
// follow, whenever they come, are the texts alone.
TEST_P(FirstCallTest, FetchesBothHandlesOnceAndAsksOnlyOutputsModeBeforeTheFirstByteIsHeld) {
  InFreshProcess([] {
    GetParam().call();
    GetParam().call();
    FlushOutput();
    const std::vector<Operation> operations = platform::simulated::OperationsCalled();
    const std::vector<Operation> setUp = {Operation::GetStdHandle, Operation::GetStdHandle,
                                          Operation::GetConsoleMode, Operation::HasRuntimeOutput,
                                          Operation::SetUnhandledExceptionFilter};
    ASSERT_GT(operations.size(), setUp.size());
    EXPECT_EQ(std::vector<Operation>(operations.begin(), operations.begin() + setUp.size()), setUp);
    EXPECT_TRUE(
        std::all_of(operations.begin() + setUp.size(), operations.end(),
                    [](Operation operation) { return operation == Operation::WriteConsoleA; }));
    EXPECT_THAT(DescribedCalls(), testing::IsSupersetOf({"GetStdHandle(-10)", "GetStdHandle(-11)",
                                                         "GetConsoleMode(output)"}));
    EXPECT_EQ(platform::simulated::ConsoleOutput(), std::string(GetParam().text) + GetParam().text);
    EXPECT_EQ(ConsoleState.inputHandle, platform::simulated::InputHandle);
    EXPECT_EQ(ConsoleState.outputHandle, platform::simulated::OutputHandle);
    EXPECT_EQ(ConsoleState.inputKnown, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Routines, FirstCallTest,
                         testing::Values(FirstCall{"PutText", [] { PutText("x"); }, "x"},
                                         FirstCall{"PutChar", [] { PutChar('x'); }, "x"},
                                         FirstCall{"PutNewLine", [] { PutNewLine(); }, "\r\n"},
                                         FirstCall{"PutUnsigned", [] { PutUnsigned(1); }, "1"},
                                         FirstCall{"PutSigned", [] { PutSigned(-1); }, "-1"},
                                         FirstCall{"PutHex", [] { PutHex(1); }, "00000001"},
                                         FirstCall{"PutHexSized", [] { PutHexSized(1, 1); }, "01"},
                                         FirstCall{"PutHexByte", [] { PutHexByte(1); }, "01"},
                                         FirstCall{"PutBinary", [] { PutBinary(1); },
                                                   "0000 0000 0000 0000 0000 0000 0000 0001"},
                                         FirstCall{"PutBinarySized", [] { PutBinarySized(1, 2); },
                                                   "0000 0000 0000 0001"}),
                         [](const testing::TestParamInfo<FirstCall>& info) {
                           return info.param.name;
                         });

// A file or a pipe gets the output through WriteFile, gathered: in one write here.
TEST(RedirectedOutput, GoesThroughWriteFile) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    PutSigned(-42);
    PutNewLine();
    PutHex(0xC0FFEE);
    FlushOutput();
    EXPECT_EQ(platform::simulated::FileOutput(), "-42\r\n00C0FFEE");
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
    EXPECT_TRUE(platform::simulated::CallsOf(Operation::WriteConsoleA).empty());
    EXPECT_THAT(platform::simulated::CallsOf(Operation::WriteFile), testing::SizeIs(1));
    EXPECT_EQ(DescribedCalls().back(), "WriteFile(output, 13, \"-42\\x0D\\x0A00C0FFEE\")");
  });
}

// Redirected input does not change where output goes.
TEST(RedirectedInput, LeavesOutputOnTheConsole) {
  InFreshProcess([] {
    platform::simulated::SetStandardInput(platform::simulated::Stream::File);
    PutText("still here");
    EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "still here");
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
                                      "GetConsoleMode(output)", "HasRuntimeOutput()"};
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

// After output, the first read writes it out, then asks whether the input is a console,
// once, and reads it as what it is.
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
    ASSERT_GT(calls.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7),
              (std::vector<std::string>{"GetStdHandle(-10)", "GetStdHandle(-11)",
                                        "GetConsoleMode(output)", "HasRuntimeOutput()",
                                        "SetUnhandledExceptionFilter()", ConsoleWriteOf("x"),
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
