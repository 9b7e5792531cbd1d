// A program on the library for the console tests: it reads typed lines, or waits for
// keys, or polls for them, or draws on the screen, or reads in the order that its
// command-line tail says, or reads a line right after a key, and writes what it got, so
// that a test can type into a real console and read the result from the screen; or it
// writes texts that must show before it waits, as it waits; or it fills the screen and
// clears it, in one colour after another. CONSOLE_TASK, set where the
// program is built, chooses which it does.
#include <cstdint>

#include "library/library.hpp"
#include "platform/platform.hpp"

namespace {

enum class Task {
  Lines = 1,
  Keys = 2,
  Screen = 3,
  Polls = 4,
  Reads = 5,
  PauseThenLine = 6,
  Output = 7,
  Clears = 8
};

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

void ShowKey(std::uint8_t character, std::uint8_t scanCode) {
  PutText("char ");
  PutHexSized(character, 1);
  PutText(" scan ");
  PutHexSized(scanCode, 1);
  PutNewLine();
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
    ShowKey(key.character, key.scanCode);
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

// The command-line tail as a number, or the given value when it holds none.
std::uint32_t NumberInTail(std::uint32_t otherwise) {
  char tail[32] = {};
  GetArgumentTail(tail, sizeof tail);
  const Result<std::uint32_t> number = ParseUnsigned(tail, TextLength(tail));
  return number.error ? otherwise : number.value;
}

// A game's loop: a sleep, then a poll, again and again, the sleep as many milliseconds
// as the command-line tail says (10 without one). Each key as its character and scan
// code, until a q.
void PollForKeys() {
  const std::uint32_t sleep = NumberInTail(10);
  PutText("polls?");
  PutNewLine();
  for (;;) {
    SleepMilliseconds(sleep);
    const KeyPoll poll = PollKey();
    if (poll.available) {
      ShowKey(poll.key.character, poll.key.scanCode);
      if (poll.key.character == 'q') {
        return;
      }
    }
  }
}

// A number of each line until the end of the input, and their sum.
void SumNumbers() {
  std::int32_t sum = 0;
  for (;;) {
    PutText("number? ");
    const Result<std::int32_t> number = GetSigned();
    if (IsEndOfInput()) {
      break;
    }
    sum += number.value;
  }
  PutNewLine();
  PutText("sum ");
  PutSigned(sum);
  PutNewLine();
}

// A poll every 10 ms until a key comes.
void PollForAKey() {
  PutText("poll?");
  PutNewLine();
  for (;;) {
    SleepMilliseconds(10);
    const KeyPoll poll = PollKey();
    if (poll.available) {
      ShowKey(poll.key.character, poll.key.scanCode);
      return;
    }
  }
}

// One read or pause for each letter of the command-line tail, in its order: k a key
// (GetKeyChar), p a key by polls, l a line, n numbers until the end of the input, s a
// sleep of BusyMilliseconds between "busy" and "awake", b a message box.
void ReadInTurn() {
  static char steps[64] = {};
  GetArgumentTail(steps, sizeof steps);
  for (const char* step = steps; *step != 0; ++step) {
    switch (*step) {
      case 'k': {
        PutText("key?");
        PutNewLine();
        const KeyChar key = GetKeyChar();
        ShowKey(key.character, key.scanCode);
        break;
      }
      case 'p':
        PollForAKey();
        break;
      case 'l':
        ShowLine();
        break;
      case 'n':
        SumNumbers();
        break;
      case 's':
        PutText("busy");
        PutNewLine();
        SleepMilliseconds(BusyMilliseconds);
        PutText("awake");
        PutNewLine();
        break;
      case 'b':
        ShowMessage("A box.", nullptr);
        break;
      default:
        break;
    }
  }
}

// A key to go on, then a line at once: what is typed right after the key must reach
// the line whole.
void PauseThenLine() {
  PauseForKey();
  PutNewLine();
  ShowLine();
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

// The screen filled with text in one colour and cleared in another, a stage after each
// key: every cell must come out blank in the second colour, whatever the first.
struct ClearingStage {
  std::uint16_t filling;
  std::uint16_t clearing;
};

constexpr ClearingStage ClearingStages[] = {
    {0x4E, 0x07},  // yellow on red, cleared in the console's first colours
    {0x07, 0x1F},  // bright white on blue
    {0x1F, 0xF0},  // black on bright white: a bright background
    {0xF0, 0x2A},  // bright green on green
};

void FillScreen(std::uint16_t colours) {
  static char row[256];
  const BufferSize size = GetBufferSize();
  const std::uint32_t width = size.columns < 256 ? size.columns : 256;
  const std::uint32_t height = size.rows < 256 ? size.rows : 256;
  // One cell short of the end of a row, so that the last row does not scroll.
  for (std::uint32_t column = 0; column + 1 < width; ++column) {
    row[column] = static_cast<char>('a' + column % 26);
  }
  row[width > 0 ? width - 1 : 0] = '\0';
  SetColors(colours);
  for (std::uint32_t line = 0; line < height; ++line) {
    MoveCursor(static_cast<std::uint8_t>(line), 0);
    PutText(row);
  }
}

void ClearInTurn() {
  std::uint32_t stage = 0;
  for (const ClearingStage& clearing : ClearingStages) {
    FillScreen(clearing.filling);
    SetColors(clearing.clearing);
    ClearScreen();
    PutText("cleared ");
    PutUnsigned(++stage);
    GetKeyChar();
  }
  SetColors(0x07);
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
    case Task::Polls:
      PollForKeys();
      break;
    case Task::Reads:
      ReadInTurn();
      break;
    case Task::PauseThenLine:
      PauseThenLine();
      break;
    case Task::Output:
      WriteBeforeWaits();
      break;
    case Task::Clears:
      ClearInTurn();
      break;
  }
  PutText("done");
  PutNewLine();
  ExitProgram(0);
}
