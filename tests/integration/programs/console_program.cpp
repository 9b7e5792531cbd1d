// A program on the library for the console tests: it reads typed lines, or waits for
// keys, or draws on the screen, and writes what it got, so that a test can type into
// a real console and read the result from the screen; or it writes texts that must show
// before it waits, as it waits. CONSOLE_TASK, set where the program is built, chooses
// which of the four it does.
#include <cstdint>

#include "library/library.hpp"
#include "platform/platform.hpp"

namespace {

enum class Task { Lines = 1, Keys = 2, Screen = 3, Output = 4 };

constexpr Task ThisTask = Task(CONSOLE_TASK);

// A buffer of 10: lines of up to 8 characters arrive whole; a longer one is cut to
// its first 9 and the rest of it is dropped.
constexpr std::uint32_t LineSize = 10;

void ShowLine() {
  char line[LineSize + 1] = {};
  PutText("line? ");
  const std::uint32_t count = GetLine(line, LineSize);
  PutText("got ");
  PutUnsigned(count);
  PutText(" [");
  PutText(line);
  PutText("]");
  PutNewLine();
}

void ShowError(bool error) {
  PutText(error ? " error" : " ok");
  PutNewLine();
}

void ReadLines() {
  for (int index = 0; index < 4; ++index) {
    ShowLine();
  }
  PutText("signed? ");
  const Result<std::int32_t> number = GetSigned();
  PutText("signed ");
  PutSigned(number.value);
  ShowError(number.error);
  PutText("hex? ");
  const Result<std::uint32_t> hex = GetHex();
  PutText("hex ");
  PutHex(hex.value);
  ShowError(hex.error);
}

// How long a b keeps the program from polling: keys typed meanwhile are typed ahead.
constexpr std::uint32_t BusyMilliseconds = 1500;

// Each key as its character and scan code, until a q. After a b the program is busy
// for a while, between "busy" and "awake".
void ShowKeys() {
  PutText("keys?");
  PutNewLine();
  for (;;) {
    const KeyChar key = GetKeyChar();
    PutText("char ");
    PutHexSized(key.character, 1);
    PutText(" scan ");
    PutHexSized(key.scanCode, 1);
    PutNewLine();
    if (key.character == 'q') {
      return;
    }
    if (key.character == 'b') {
      PutText("busy");
      PutNewLine();
      SleepMilliseconds(BusyMilliseconds);
      PutText("awake");
      PutNewLine();
    }
  }
}

void DrawScreen() {
  SetColors(0x1F);  // bright white on blue
  ClearScreen();
  MoveCursor(3, 10);
  SetColors(0x4E);  // yellow on red
  PutText("warning");
  SetColors(0x1F);
  MoveCursor(5, 0);
  const BufferSize size = GetBufferSize();
  PutText("size ");
  PutUnsigned(static_cast<std::uint32_t>(size.columns));
  PutText(" x ");
  PutUnsigned(static_cast<std::uint32_t>(size.rows));
  PutNewLine();
  PutText("colours ");
  PutHexSized(GetColors(), 2);
  PutNewLine();
  MoveCursor(7, 0);
}

// Texts without a line end before a line read and before a sleep, which must be on the
// screen while the program waits; then a colour change between two texts.
constexpr std::uint32_t SleepingMilliseconds = 2000;

void WriteBeforeWaits() {
  char line[LineSize + 1] = {};
  PutText("prompt> ");
  GetLine(line, LineSize);
  PutText("sleeping");
  SleepMilliseconds(SleepingMilliseconds);
  PutText(" woke");
  PutNewLine();
  PutText("plain ");
  SetColors(0x1E);  // yellow on blue
  PutText("coloured");
  SetColors(0x07);
  PutText(" plain");
  PutNewLine();
}

}  // namespace

extern "C" void EntryRoutine() {
  switch (ThisTask) {
    case Task::Lines:
      ReadLines();
      break;
    case Task::Keys:
      ShowKeys();
      break;
    case Task::Screen:
      DrawScreen();
      break;
    case Task::Output:
      WriteBeforeWaits();
      break;
  }
  PutText("done");
  PutNewLine();
  ExitProgram(0);
}
