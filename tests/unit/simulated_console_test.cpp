// The simulated console behaves as the real one does where the library's tests rely
// on it.
#include "tests/unit/console_test.hpp"

namespace {

using namespace cotter::platform;
using simulated::Cell;
using simulated::Operation;

// Makes one read from the console input and returns the bytes it delivered. count must not exceed
// 256, the size of buffer. read starts at 99 so that a call that never sets it cannot pass for an
// empty read. The call has to succeed even when there is nothing to deliver.
std::string Read(Dword count) {
  char buffer[256];
  Dword read = 99;
  EXPECT_EQ(ReadConsoleA(simulated::InputHandle, buffer, count, &read, nullptr), 1);
  return std::string(buffer, read);
}

TEST(SimulatedConsole, LineModeDeliversALineWithItsEndAtMostTheCountAtATime) {
  simulated::Reset();
  simulated::TypeLine("abcdefghij");
  simulated::TypeLine("z");
  // The first line is 12 bytes with its CR LF: this read takes 4 and the other 8 wait for the next
  // one. That read stops at the line's end although it has room for 100, so "z" stays pending.
  EXPECT_EQ(Read(4), "abcd");
  EXPECT_EQ(Read(100), "efghij\r\n");
  // Mode 0 turns line input off. The "z" line was typed before the switch, so the mode in force at
  // the read decides how the text is delivered.
  SetConsoleMode(simulated::InputHandle, 0);
  EXPECT_EQ(Read(100), "z");  // key by key, Enter as CR alone
  EXPECT_EQ(Read(100), "\r");
  EXPECT_EQ(Read(100), "");
}

TEST(SimulatedConsole, FlushDropsTypedTextAndEvents) {
  simulated::Reset();
  simulated::TypeLine("abc");
  // Taking one byte leaves "bc\r\n" of a line already begun, so the flush has to drop a partly
  // read line as well as the queued key.
  EXPECT_EQ(Read(1), "a");
  simulated::QueueKey('A', 0x1E, 'a');
  EXPECT_EQ(FlushConsoleInputBuffer(simulated::InputHandle), 1);
  EXPECT_EQ(Read(100), "");
  InputRecord record{};
  Dword count = 99;
  EXPECT_EQ(PeekConsoleInputA(simulated::InputHandle, &record, 1, &count), 1);
  EXPECT_EQ(count, 0u);
}

TEST(SimulatedConsole, PeekLeavesAnEventThatReadTakes) {
  simulated::Reset();
  simulated::QueueKey('A', 0x1E, 'a');
  InputRecord record{};
  Dword count = 0;
  // The second pass would find a count of 0 if the first peek had removed the event.
  for (int peek = 0; peek < 2; ++peek) {
    PeekConsoleInputA(simulated::InputHandle, &record, 1, &count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(record.Event.KeyEvent.uChar.AsciiChar, 'a');
  }
  ReadConsoleInputA(simulated::InputHandle, &record, 1, &count);
  EXPECT_EQ(record.Event.KeyEvent.uChar.AsciiChar, 'a');
  // With the queue empty, the read returns with a count of 0 instead of waiting.
  ReadConsoleInputA(simulated::InputHandle, &record, 1, &count);
  EXPECT_EQ(count, 0u);
}

// An event queued for a later call joins the queue as that call begins: the count and
// the wait see it there, and not before.
TEST(SimulatedConsole, AnEventArrivesAsTheCallItWasQueuedForBegins) {
  simulated::Reset();
  // Due at the second Sleep from here, so 'B' arrives after 'A' although it is queued first.
  simulated::QueueEventAtCall(simulated::KeyEvent('B', 0x30, 'b'), Operation::Sleep, 2);
  simulated::QueueKey('A', 0x1E, 'a');
  Dword count = 0;
  EXPECT_EQ(WaitForSingleObject(simulated::InputHandle, 0), WAIT_OBJECT_0);
  // Room for two records, so a count of 1 shows that 'B' is not there yet, not that the array was
  // full.
  InputRecord records[2]{};
  ReadConsoleInputA(simulated::InputHandle, records, 2, &count);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(WaitForSingleObject(simulated::InputHandle, 0), WAIT_TIMEOUT);
  Sleep(10);
  EXPECT_EQ(GetNumberOfConsoleInputEvents(simulated::InputHandle, &count), 1);
  EXPECT_EQ(count, 0u);
  Sleep(10);
  EXPECT_EQ(WaitForSingleObject(simulated::InputHandle, 0), WAIT_OBJECT_0);
  EXPECT_EQ(GetNumberOfConsoleInputEvents(simulated::InputHandle, &count), 1);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(simulated::Describe(simulated::Calls().back()), "GetNumberOfConsoleInputEvents(input)");
}

TEST(SimulatedConsole, AGoneInputFailsItsCallsAndItsWaits) {
  simulated::Reset();
  simulated::QueueKey('A', 0x1E, 'a');
  simulated::EndConsoleInput();
  // Starts away from 0 to show that the failing call still writes the count; the key queued above
  // is not counted.
  Dword count = 99;
  EXPECT_EQ(GetNumberOfConsoleInputEvents(simulated::InputHandle, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
  EXPECT_EQ(WaitForSingleObject(simulated::InputHandle, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(simulated::OutputHandle, 0), WAIT_FAILED);
  // A reset brings the input back with an empty queue: the wait now times out instead of failing.
  simulated::Reset();
  EXPECT_EQ(WaitForSingleObject(simulated::InputHandle, 0), WAIT_TIMEOUT);
}

TEST(SimulatedConsole, ConsoleOutputLandsAtTheCursorWrapsAndScrolls) {
  simulated::Reset();
  simulated::SetBufferSize(4, 3, 2);
  Dword written = 0;
  // CR returns to column 0 without erasing, so X replaces only the a. LF also goes to column 0,
  // and the bell takes no cell. The six rows that result scroll a buffer of three rows three
  // times.
  const std::string bytes = "ab\rX\ncdefg\n\nh\a\bi\tj";
  WriteConsoleA(simulated::OutputHandle, bytes.data(), static_cast<Dword>(bytes.size()), &written,
                nullptr);
  EXPECT_EQ(simulated::ConsoleOutput(), bytes);  // every byte kept as written
  // Rows as written: "Xb", "cdef" and its wrap "g", "", "i" over the h, and "j" after
  // a tab past the row's end; the last three remain.
  EXPECT_EQ(simulated::RowText(0), "    ");
  EXPECT_EQ(simulated::RowText(1), "i   ");
  EXPECT_EQ(simulated::RowText(2), "j   ");
  EXPECT_EQ(simulated::CursorPosition().X, 1);
  EXPECT_EQ(simulated::CursorPosition().Y, 2);
}

TEST(SimulatedConsole, WritesRunsInPlaceUpToTheBuffersEnd) {
  simulated::Reset();
  simulated::SetBufferSize(4, 2, 2);
  Dword written = 0;
  // From column 2 of the last row only two cells remain, so two of the eight characters are
  // written and the call still succeeds.
  EXPECT_EQ(WriteConsoleOutputCharacterA(simulated::OutputHandle, "abcdefgh", 8, {2, 1}, &written),
            1);
  EXPECT_EQ(written, 2u);
  const Word attributes[] = {0x11, 0x22, 0x33};
  // The run goes on into the next row: 0x11 at (3, 0), 0x22 at (0, 1) and 0x33 at (1, 1).
  // Attributes leave the characters alone, and characters the attributes, so the 'a' at (2, 1)
  // keeps 0x07.
  EXPECT_EQ(WriteConsoleOutputAttribute(simulated::OutputHandle, attributes, 3, {3, 0}, &written),
            1);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(simulated::RowText(0), "    ");
  EXPECT_EQ(simulated::RowText(1), "  ab");
  EXPECT_EQ(simulated::CellAt(3, 0), (Cell{' ', 0x11}));
  EXPECT_EQ(simulated::CellAt(0, 1), (Cell{' ', 0x22}));
  EXPECT_EQ(simulated::CellAt(2, 1), (Cell{'a', 0x07}));
  EXPECT_EQ(simulated::CursorPosition().X, 0);
  // Column 4 is one past the last: a start outside the buffer is refused, whereas a run that only
  // ends outside is cut short.
  EXPECT_EQ(WriteConsoleOutputCharacterA(simulated::OutputHandle, "a", 1, {4, 0}, &written), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SimulatedConsole, RefusesACursorOutsideTheBufferAndReportsBufferAndWindow) {
  simulated::Reset();
  simulated::SetBufferSize(120, 300, 30);
  EXPECT_EQ(SetConsoleCursorPosition(simulated::OutputHandle, {120, 0}), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetConsoleCursorPosition(simulated::OutputHandle, {-1, 0}), 0);
  EXPECT_EQ(SetConsoleCursorPosition(simulated::OutputHandle, {119, 299}), 1);
  ConsoleScreenBufferInfo info{};
  EXPECT_EQ(GetConsoleScreenBufferInfo(simulated::OutputHandle, &info), 1);
  EXPECT_EQ(info.dwSize.X, 120);
  EXPECT_EQ(info.dwSize.Y, 300);
  // Bottom is inclusive, hence the 1 added: rows 270 to 299 make 30.
  EXPECT_EQ(info.srWindow.Bottom - info.srWindow.Top + 1, 30);
  EXPECT_EQ(info.srWindow.Bottom, 299);  // the window follows the cursor
  simulated::SetStandardOutput(simulated::Stream::File);
  EXPECT_EQ(GetConsoleScreenBufferInfo(simulated::OutputHandle, &info), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(SimulatedConsole, PeeksAPipeAndFailsOnAnythingElse) {
  simulated::Reset();
  Dword available = 99;
  EXPECT_EQ(PeekNamedPipe(simulated::InputHandle, nullptr, 0, nullptr, &available, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  simulated::SetStandardInputPipe("ab");
  char byte = 0;
  Dword read = 0;
  // A peek copies without taking: read counts the one byte copied, available both bytes in the
  // pipe, and the ReadFile below still gets both.
  EXPECT_EQ(PeekNamedPipe(simulated::InputHandle, &byte, 1, &read, &available, nullptr), 1);
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(available, 2u);
  char bytes[4];
  EXPECT_EQ(ReadFile(simulated::InputHandle, bytes, 4, &read, nullptr), 1);
  EXPECT_EQ(read, 2u);
  // An empty pipe that is still open fails with ERROR_NO_DATA, and a closed one with
  // ERROR_BROKEN_PIPE, so a caller can tell "nothing yet" from "no more".
  EXPECT_EQ(ReadFile(simulated::InputHandle, bytes, 4, &read, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);  // a real read would wait here
  simulated::CloseStandardInputPipe();
  EXPECT_EQ(PeekNamedPipe(simulated::InputHandle, nullptr, 0, nullptr, &available, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  EXPECT_EQ(ReadFile(simulated::InputHandle, bytes, 4, &read, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  simulated::SetStandardInputBytes("file");
  EXPECT_EQ(PeekNamedPipe(simulated::InputHandle, nullptr, 0, nullptr, &available, nullptr), 0);
}

}  // namespace
