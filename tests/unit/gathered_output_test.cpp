// Where the writes of the output now happen: the output routines hold their bytes, and
// they reach the system in one write when a line ends on a console, when the buffer is
// full on a file, before every routine that waits or changes the screen, at the end of
// the program and on a crash; or, where the C runtime's stream takes the output, in that
// stream at once, in the order of the program's own writes to it.
#include <algorithm>
#include <string>
#include <vector>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;
using testing::IsEmpty;

std::size_t CountOf(Operation operation) {
  return platform::simulated::CallsOf(operation).size();
}

// The console writes since the test began, as DescribedCalls gives them.
std::vector<std::string> ConsoleWrites() {
  std::vector<std::string> writes;
  for (const platform::simulated::Call& call :
       platform::simulated::CallsOf(Operation::WriteConsoleA)) {
    writes.push_back(platform::simulated::Describe(call));
  }
  return writes;
}

// ----- On a console: a line at a time -------------------------------------------------

TEST_F(ConsoleTest, AConsoleGetsTheOutputOnceALineHasEnded) {
  PutText("Name? ");
  PutUnsigned(5);
  EXPECT_THAT(ConsoleWrites(), IsEmpty());
  PutText(" and more\r\nthe next line begins");
  const std::string line = ConsoleWriteOf("Name? 5 and more\r\nthe next line begins");
  EXPECT_THAT(ConsoleWrites(), ElementsAre(line));
  PutText("held");
  PutText(" again");
  EXPECT_THAT(ConsoleWrites(), ElementsAre(line));
  FlushOutput();
  EXPECT_THAT(ConsoleWrites(), ElementsAre(line, ConsoleWriteOf("held again")));
}

// Several lines in one text, or a carriage return alone, make no more writes than one.
TEST_F(ConsoleTest, AConsoleGetsSeveralLinesOfOneTextInOneWrite) {
  PutText("one\r\ntwo\r\nthree\r\n");
  PutText("progress 50%\r");
  PutText("progress 99%\r");
  EXPECT_THAT(ConsoleWrites(), ElementsAre(ConsoleWriteOf("one\r\ntwo\r\nthree\r\n")));
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "one\r\ntwo\r\nthree\r\nprogress 50%\rprogress 99%\r");
}

// A text longer than the buffer goes out in pieces as the buffer fills, in order.
TEST_F(ConsoleTest, AConsoleTextLongerThanTheBufferGoesInPiecesOfTheBuffer) {
  std::string text;
  for (int line = 0; text.size() < 2 * GatheredCapacity + 1000; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  PutText("before ");
  PutText(text.c_str());
  const std::vector<platform::simulated::Call> writes =
      platform::simulated::CallsOf(Operation::WriteConsoleA);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].bytes.size(), GatheredCapacity);
  EXPECT_EQ(writes[1].bytes.size(), GatheredCapacity);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "before " + text);
}

// ----- On a file or a pipe: a buffer at a time ---------------------------------------

// Texts are held until the one that does not fit: the write before it takes exactly the
// texts held, and the text that did not fit waits for the next.
TEST(GatheredFileOutput, IsWrittenWhenTheBufferIsFull) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    const std::string hundred(98, 'x');
    const std::string line = hundred + "\r\n";
    const std::uint32_t fitting = GatheredCapacity / 100;
    std::string expected;
    for (std::uint32_t text = 0; text < fitting; ++text) {
      PutText(line.c_str());
      expected += line;
    }
    EXPECT_EQ(CountOf(Operation::WriteFile), 0u) << "line ends write nothing on a file";
    PutText(line.c_str());
    ASSERT_EQ(CountOf(Operation::WriteFile), 1u);
    EXPECT_EQ(platform::simulated::FileOutput(), expected);
    FlushOutput();
    EXPECT_EQ(platform::simulated::FileOutput(), expected + line);
    EXPECT_EQ(CountOf(Operation::WriteFile), 2u);
  });
}

// A text as large as the buffer is written in a write of its own, after what was held,
// not copied in pieces.
TEST(GatheredFileOutput, WritesATextAsLargeAsTheBufferInAWriteOfItsOwn) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    const std::string large(GatheredCapacity + 5, 'L');
    PutText("ab");
    PutText(large.c_str());
    PutText("cd");
    FlushOutput();
    const std::vector<platform::simulated::Call> writes =
        platform::simulated::CallsOf(Operation::WriteFile);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].bytes, "ab");
    EXPECT_EQ(writes[1].bytes, large);
    EXPECT_EQ(writes[2].bytes, "cd");
    EXPECT_EQ(platform::simulated::FileOutput(), "ab" + large + "cd");
  });
}

// A write that fails is reported at the write that meets it, with the count it took and
// the last error; what it did not take is dropped, never written again, and nothing
// waits behind it.
TEST(GatheredFileOutput, AFailedWriteIsReportedAndItsRestDropped) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    platform::simulated::LimitStandardOutput(10, platform::ERROR_DISK_FULL);
    PutText("0123456789abcdefghij");
    FlushOutput();
    EXPECT_EQ(platform::simulated::FileOutput(), "0123456789");
    EXPECT_EQ(ConsoleState.writeCount, 10u);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_DISK_FULL);
    EXPECT_EQ(Gathered.length, 0u);
    PutText("more");
    FlushOutput();
    const std::vector<platform::simulated::Call> writes =
        platform::simulated::CallsOf(Operation::WriteFile);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes, "0123456789abcdefghij");
    EXPECT_EQ(writes[1].bytes, "more");
    EXPECT_EQ(ConsoleState.writeCount, 0u);
    EXPECT_EQ(Gathered.length, 0u);
  });
}

// ----- Before the program waits or changes the screen ------------------------------

struct Wait {
  const char* name;
  void (*call)();
  const char* firstWrite;  // the write that comes first: the text held, or more
};

class WritesOutFirstTest : public ConsoleTest, public testing::WithParamInterface<Wait> {};

// The text held reaches the console before anything else that the routine does.
TEST_P(WritesOutFirstTest, WritesTheOutputHeldBeforeItsOwnFirstCall) {
  platform::simulated::TypeLine("7");
  platform::simulated::QueueKey('K', 0x25, 'k');
  platform::simulated::SetMessageBoxAnswer(platform::IDOK);
  PutText("held");
  GetParam().call();
  const std::vector<std::string> calls = DescribedCalls();
  ASSERT_GT(calls.size(), 1u);
  EXPECT_EQ(calls[0], ConsoleWriteOf(GetParam().firstWrite));
}

INSTANTIATE_TEST_SUITE_P(
    Routines, WritesOutFirstTest,
    testing::Values(Wait{"GetLine",
                         [] {
                           char line[8];
                           GetLine(line, sizeof line);
                         },
                         "held"},
                    Wait{"GetUnsigned", [] { GetUnsigned(); }, "held"},
                    Wait{"GetSigned", [] { GetSigned(); }, "held"},
                    Wait{"GetHex", [] { GetHex(); }, "held"},
                    Wait{"GetUnsigned64", [] { GetUnsigned64(); }, "held"},
                    Wait{"GetSigned64", [] { GetSigned64(); }, "held"},
                    Wait{"GetHex64", [] { GetHex64(); }, "held"},
                    Wait{"PollKey", [] { PollKey(); }, "held"},
                    Wait{"GetKeyChar", [] { GetKeyChar(); }, "held"},
                    Wait{"PauseForKey", [] { PauseForKey(); }, "heldPress any key to continue..."},
                    Wait{"SleepMilliseconds", [] { SleepMilliseconds(20); }, "held"},
                    Wait{"ShowMessage", [] { ShowMessage("text", "caption"); }, "held"},
                    Wait{"AskYesNo", [] { AskYesNo("text", "caption"); }, "held"},
                    Wait{"ClearScreen", [] { ClearScreen(); }, "held"},
                    Wait{"MoveCursor", [] { MoveCursor(1, 2); }, "held"},
                    Wait{"SetColors", [] { SetColors(0x1E); }, "held"}),
    [](const testing::TestParamInfo<Wait>& info) { return info.param.name; });

struct NoWait {
  const char* name;
  void (*call)();
};

class KeepsOutputHeldTest : public ConsoleTest, public testing::WithParamInterface<NoWait> {};

// Routines that neither wait nor change what the console shows leave the text held.
TEST_P(KeepsOutputHeldTest, WritesNothingOfTheOutputHeld) {
  PutText("held");
  GetParam().call();
  EXPECT_EQ(CountOf(Operation::WriteConsoleA), 0u);
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "held");
}

INSTANTIATE_TEST_SUITE_P(
    Routines, KeepsOutputHeldTest,
    testing::Values(NoWait{"GetBufferSize", [] { GetBufferSize(); }},
                    NoWait{"GetColors", [] { GetColors(); }},
                    NoWait{"DiscardKeys", [] { DiscardKeys(); }},
                    NoWait{"IsEndOfInput", [] { IsEndOfInput(); }},
                    NoWait{"MillisecondsOfDay", [] { MillisecondsOfDay(); }},
                    NoWait{"NextRandom", [] { NextRandom(); }},
                    NoWait{"OpenForReading", [] { OpenForReading("missing.txt"); }},
                    NoWait{"GetArgumentTail",
                           [] {
                             char tail[8];
                             GetArgumentTail(tail, sizeof tail);
                           }}),
    [](const testing::TestParamInfo<NoWait>& info) { return info.param.name; });

// ----- At the end and on a crash -----------------------------------------------------

// ExitProgram writes what is held, then ends the process with its code.
TEST(GatheredOutputAtTheEnd, ExitProgramWritesItOutAndThenEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::simulated::Reset();
        platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
        PutText("three\r\nlines\r\nheld");
        ExitProgram(3);
      },
      testing::ExitedWithCode(3),
      "WriteFile\\(output, 18, "
      "\"three\\\\x0D\\\\x0Alines\\\\x0D\\\\x0Aheld\"\\)\nExitProcess\\(3\\)");
}

// The crash filter is set once, before the first byte is held, and writes out what is
// held when the process crashes: once, however often it is run.
TEST(GatheredOutputAtTheEnd, ACrashWritesOutWhatIsHeldOnce) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    EXPECT_EQ(platform::simulated::RaiseUnhandledException(), platform::EXCEPTION_CONTINUE_SEARCH);
    PutText("three\r\n");
    PutText("lines\r\n");
    PutText("held\r\n");
    EXPECT_EQ(platform::simulated::FileOutput(), "");
    EXPECT_EQ(platform::simulated::RaiseUnhandledException(), platform::EXCEPTION_CONTINUE_SEARCH);
    EXPECT_EQ(platform::simulated::FileOutput(), "three\r\nlines\r\nheld\r\n");
    platform::simulated::RaiseUnhandledException();
    EXPECT_EQ(platform::simulated::FileOutput(), "three\r\nlines\r\nheld\r\n");
    EXPECT_EQ(CountOf(Operation::SetUnhandledExceptionFilter), 1u);
    EXPECT_EQ(CountOf(Operation::WriteFile), 1u);
  });
}

// A program that writes nothing sets no filter.
TEST(GatheredOutputAtTheEnd, NoOutputSetsNoFilter) {
  InFreshProcess([] {
    platform::simulated::TypeLine("a line");
    char line[16];
    GetLine(line, sizeof line);
    ClearScreen();
    EXPECT_EQ(CountOf(Operation::SetUnhandledExceptionFilter), 0u);
  });
}

// ----- Into the C runtime's stream ---------------------------------------------------

// Each routine's bytes go into the stream at once, after what the program wrote to it
// before and before what it writes after; the library holds nothing, needs no filter of
// its own, and has the stream write out before every wait.
TEST(RuntimeOutput, TakesEachTextAtOnceInTheOrderOfTheProgramsOwnWrites) {
  InFreshProcess([] {
    platform::simulated::SetRuntimeOutput(true);
    platform::simulated::WriteWithRuntime("0 ");
    PutText("1 ");
    platform::simulated::WriteWithRuntime("2 ");
    PutUnsigned(3);
    platform::simulated::WriteWithRuntime(" 4");
    PutNewLine();
    EXPECT_EQ(platform::simulated::RuntimeOutputHeld(), "0 1 2 3 4\r\n");
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
    EXPECT_EQ(CountOf(Operation::WriteRuntimeOutput), 3u);
    EXPECT_EQ(CountOf(Operation::WriteConsoleA), 0u);
    EXPECT_EQ(CountOf(Operation::WriteFile), 0u);
    EXPECT_EQ(CountOf(Operation::SetUnhandledExceptionFilter), 0u);
    EXPECT_EQ(Gathered.length, 0u);
    SleepMilliseconds(1);
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "0 1 2 3 4\r\n");
    const std::vector<std::string> calls = DescribedCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()),
                ElementsAre("FlushRuntimeOutput()", "Sleep(1)"));
  });
}

// The stream is written out by the routines that wait, before they do, and by no other.
TEST(RuntimeOutput, IsWrittenOutBeforeEveryWait) {
  InFreshProcess([] {
    platform::simulated::SetRuntimeOutput(true);
    platform::simulated::TypeLine("7");
    platform::simulated::QueueKey('K', 0x25, 'k');
    PutText("prompt ");
    GetColors();
    NextRandom();
    EXPECT_EQ(CountOf(Operation::FlushRuntimeOutput), 0u);
    GetSigned();
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "prompt ");
    PutText("key? ");
    GetKeyChar();
    MoveCursor(0, 0);
    SetColors(0x07);
    ClearScreen();
    EXPECT_EQ(platform::simulated::ConsoleOutput().substr(0, 12), "prompt key? ");
    // GetSigned, GetKeyChar's sleep and poll, MoveCursor, SetColors, ClearScreen.
    EXPECT_EQ(CountOf(Operation::FlushRuntimeOutput), 6u);
  });
}

// What printf wrote before any output of the library's is written out by the first
// routine that waits or changes the screen, as the library's own would be.
TEST(RuntimeOutput, IsWrittenOutBeforeTheFirstWaitThatComesBeforeAnyOutputOfTheLibrary) {
  struct FirstCall {
    const char* name;
    void (*call)();
  };
  const FirstCall calls[] = {
      {"SleepMilliseconds", [] { SleepMilliseconds(1); }},
      {"GetLine",
       [] {
         char line[8];
         GetLine(line, sizeof line);
       }},
      {"GetSigned", [] { GetSigned(); }},
      {"SetColors", [] { SetColors(0x1F); }},
      {"ClearScreen", [] { ClearScreen(); }},
      {"MoveCursor", [] { MoveCursor(1, 1); }},
  };
  for (const FirstCall& first : calls) {
    SCOPED_TRACE(first.name);
    InFreshProcess([&first] {
      platform::simulated::SetRuntimeOutput(true);
      platform::simulated::TypeLine("7");
      platform::simulated::WriteWithRuntime("Name? ");
      first.call();
      EXPECT_EQ(platform::simulated::ConsoleOutput().substr(0, 6), "Name? ");
      EXPECT_EQ(platform::simulated::RuntimeOutputHeld(), "");
    });
  }
}

}  // namespace
