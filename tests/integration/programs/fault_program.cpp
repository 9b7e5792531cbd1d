// One program for the fault tests: the first word of its command-line tail says what
// it does, the rest gives its argument.
//   write N          writes N numbered lines, then "done"
//   write-file NAME  writes a file through the file routines, then -42 to standard output
//   lines            reads lines of up to 15 characters until the input ends
//   keys             waits for keys until the input gives character 0 and scan code 0
//   poll             says "ready", then polls keys and discards input for ever
//   drop             says "ready", then reads lines into 2 bytes for ever, so that the
//                    rest of every longer line is dropped
//   create NAME      creates or empties a file, writes to it, and says what each step gave
//   hold NAME        holds a file open and tries to open and create it again
//   read NAME        opens a file for reading and reads one block of up to 15 bytes
//   fill NAME        creates a file and writes three blocks of 1000 bytes to it, saying
//                    what each wrote and, after a short one, the last error
//   crash            says "ready", then writes through a null pointer
//   lines-then HOW   writes three lines, then crashes: HOW is "null" (a write through a
//                    null pointer) or "divide" (a division by zero)
//   bytes            writes bytes that are no text: stray UTF-8 parts, broken or empty
//                    escape sequences and control characters, then "done"
// Each ends with exit code 0 (poll and drop end only by a signal, crash by its fault).
#include "library/library.hpp"

namespace {

constexpr std::uint32_t TailSize = 512;
char Tail[TailSize];

bool StartsWith(const char* text, const char* word) {
  for (; *word != 0; ++text, ++word) {
    if (*text != *word) {
      return false;
    }
  }
  return *text == ' ' || *text == 0;
}

// The tail from its first word on: after a quoted program name (as Wine gives it) the
// tail keeps the blank before the arguments.
const char* Words() {
  const char* place = Tail;
  while (*place == ' ') {
    ++place;
  }
  return place;
}

// The argument after the first word: the rest of the tail after its first blank.
const char* Argument() {
  const char* place = Words();
  while (*place != 0 && *place != ' ') {
    ++place;
  }
  return *place == ' ' ? place + 1 : place;
}

void PutLine(const char* text) {
  PutText(text);
  PutNewLine();
}

// What an open gave: "handle", or "error" and the last error code, taken before the
// output's first use of the console can leave a code of its own.
void PutOpenOutcome(const char* what, FileHandle handle) {
  const platform::Dword code = platform::GetLastError();
  PutText(what);
  if (handle == platform::INVALID_HANDLE_VALUE) {
    PutText(" error ");
    PutUnsigned(code);
  } else {
    PutText(" handle");
  }
  PutNewLine();
}

void WriteLines() {
  const Result<std::uint32_t> count = ParseUnsigned(Argument(), TextLength(Argument()));
  for (std::uint32_t line = 1; line <= count.value; ++line) {
    PutText("line ");
    PutUnsigned(line);
    PutNewLine();
  }
  PutLine("done");
}

void WriteFile() {
  const FileHandle file = CreateForWriting(Argument());
  WriteBlock(file, "file bytes", 10);
  CloseFileHandle(file);
  PutSigned(-42);
  PutNewLine();
}

void ReadLines() {
  char line[16];
  for (int lines = 0; lines < 1000; ++lines) {
    line[0] = '#';  // left as it is by a read at the end of the input
    const std::uint32_t count = GetLine(line, sizeof line);
    if (count == 0 && line[0] == '#') {
      break;
    }
    PutUnsigned(count);
    PutText(" [");
    PutText(line);
    PutLine("]");
  }
  PutLine("end");
}

void ReadKeys() {
  for (int keys = 0; keys < 1000; ++keys) {
    const KeyChar key = GetKeyChar();
    PutText("key ");
    PutHexSized(key.character, 1);
    PutText(" ");
    PutHexSized(key.scanCode, 1);
    PutNewLine();
    if (key.character == 0 && key.scanCode == 0) {
      break;
    }
  }
  PutLine("end");
}

[[noreturn]] void PollForEver() {
  PutLine("ready");
  for (;;) {
    PollKey();
    DiscardKeys();
  }
}

[[noreturn]] void DropLinesForEver() {
  PutLine("ready");
  for (;;) {
    char line[2];
    GetLine(line, sizeof line);
  }
}

[[noreturn]] void Crash() {
  PutLine("ready");
  // An address the compiler cannot see to be null, so that the store is made.
  static volatile std::uintptr_t nowhere = 0;
  *reinterpret_cast<volatile int*>(nowhere) = 1;
  for (;;) {
  }
}

// A divisor that the compiler cannot see to be zero; the undefined-behaviour sanitizer,
// which would end the program with its own report first, is kept out.
[[noreturn]] __attribute__((no_sanitize("undefined"))) void CrashAfterLines() {
  PutLine("line 1");
  PutText("line ");
  PutUnsigned(2);
  PutNewLine();
  PutLine("line 3");
  static volatile std::uint32_t seven = 7;
  static volatile std::uint32_t zero = 0;
  static volatile std::uintptr_t nowhere = 0;
  if (StartsWith(Argument(), "divide")) {
    PutUnsigned(seven / zero);
  } else {
    *reinterpret_cast<volatile int*>(nowhere) = 1;
  }
  for (;;) {
  }
}

void WriteNoText() {
  // Each escape sequence ends, or is cut short by the next one, before the line end.
  constexpr char NoText[] =
      "\x80\xBF\xC3 \xFE\xFF \x1B[99;\x1B]0;\x07 \x1BP\x1B\\ \x01\x02\x0E\x0F\x1B#9\r\n";
  PutText(NoText);
  PutLine("done");
}

void CreateAndWrite() {
  const FileHandle file = CreateForWriting(Argument());
  PutOpenOutcome("create", file);
  if (file != platform::INVALID_HANDLE_VALUE) {
    PutText("wrote ");
    PutUnsigned(WriteBlock(file, "new", 3));
    PutNewLine();
    CloseFileHandle(file);
  }
}

void HoldAndOpenAgain() {
  const FileHandle held = CreateForWriting(Argument());
  PutOpenOutcome("create", held);
  PutOpenOutcome("open while held", OpenForReading(Argument()));
  PutOpenOutcome("create while held", CreateForWriting(Argument()));
  PutText("wrote ");
  PutUnsigned(WriteBlock(held, "kept", 4));
  PutNewLine();
  CloseFileHandle(held);
  const FileHandle again = OpenForReading(Argument());
  PutOpenOutcome("open after close", again);
  CloseFileHandle(again);
}

void OpenAndRead() {
  const FileHandle file = OpenForReading(Argument());
  PutOpenOutcome("open", file);
  if (file != platform::INVALID_HANDLE_VALUE) {
    char block[16];
    const Result<std::uint32_t> read = ReadBlock(file, block, sizeof block - 1);
    block[read.error ? 0 : read.value] = 0;
    PutText("read ");
    PutUnsigned(read.value);
    PutText(read.error ? " failed [" : " [");
    PutText(block);
    PutLine("]");
    CloseFileHandle(file);
  }
}

void FillFile() {
  constexpr std::uint32_t BlockSize = 1000;
  static char block[BlockSize];
  for (char& byte : block) {
    byte = 'f';
  }
  const FileHandle file = CreateForWriting(Argument());
  PutOpenOutcome("create", file);
  for (int blocks = 0; blocks < 3 && file != platform::INVALID_HANDLE_VALUE; ++blocks) {
    const std::uint32_t written = WriteBlock(file, block, BlockSize);
    const platform::Dword code = platform::GetLastError();
    PutText("wrote ");
    PutUnsigned(written);
    if (written < BlockSize) {
      PutText(" error ");
      PutUnsigned(code);
    }
    PutNewLine();
  }
  CloseFileHandle(file);
}

}  // namespace

extern "C" void EntryRoutine() {
  GetArgumentTail(Tail, TailSize);
  if (StartsWith(Words(), "write")) {
    WriteLines();
  } else if (StartsWith(Words(), "write-file")) {
    WriteFile();
  } else if (StartsWith(Words(), "lines")) {
    ReadLines();
  } else if (StartsWith(Words(), "keys")) {
    ReadKeys();
  } else if (StartsWith(Words(), "poll")) {
    PollForEver();
  } else if (StartsWith(Words(), "drop")) {
    DropLinesForEver();
  } else if (StartsWith(Words(), "create")) {
    CreateAndWrite();
  } else if (StartsWith(Words(), "hold")) {
    HoldAndOpenAgain();
  } else if (StartsWith(Words(), "read")) {
    OpenAndRead();
  } else if (StartsWith(Words(), "fill")) {
    FillFile();
  } else if (StartsWith(Words(), "crash")) {
    Crash();
  } else if (StartsWith(Words(), "lines-then")) {
    CrashAfterLines();
  } else if (StartsWith(Words(), "bytes")) {
    WriteNoText();
  } else {
    PutLine("unknown");
  }
  ExitProgram(0);
}
