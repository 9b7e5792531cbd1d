// The simulated platform: an in-memory console for the tests, and the record of every
// platform call that the library makes, in order, with its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace cotter::platform::simulated {

enum class Operation : std::uint8_t {
  GetStdHandle,
  GetConsoleMode,
  SetConsoleMode,
  WriteConsoleA,
  ReadConsoleA,
  PeekConsoleInputA,
  ReadConsoleInputA,
  FlushConsoleInputBuffer,
  GetNumberOfConsoleInputEvents,
  WaitForSingleObject,
  GetConsoleScreenBufferInfo,
  SetConsoleCursorPosition,
  SetConsoleTextAttribute,
  WriteConsoleOutputCharacterA,
  WriteConsoleOutputAttribute,
  CreateFileA,
  ReadFile,
  WriteFile,
  CloseHandle,
  GetLastError,
  FormatMessageA,
  LocalFree,
  GetSystemTime,
  GetLocalTime,
  SystemTimeToFileTime,
  Sleep,
  GetCommandLineA,
  ExitProcess,
  MessageBoxA,
  PeekNamedPipe,
  SetUnhandledExceptionFilter,
  HasRuntimeOutput,
  WriteRuntimeOutput,
  FlushRuntimeOutput,
};

const char* NameOf(Operation operation);

// One platform call. Which numbers and bytes an operation records is stated where the
// operation is simulated; Describe shows them all.
struct Call {
  Operation operation;
  platform::Handle handle;            // NO_HANDLE for operations that take none
  std::vector<std::int64_t> numbers;  // numeric arguments, in the order the operation takes them
  std::string bytes;                  // bytes or text handed to the platform
};

std::string Describe(const Call& call);  // as in WriteConsoleA(output, 3, "-42")

// Every call since the last Reset or ForgetCalls, in the order made.
const std::vector<Call>& Calls();
std::vector<Operation> OperationsCalled();
std::vector<Call> CallsOf(Operation operation);
void ForgetCalls();

// Appends a call to the record; the simulated operations use it.
void Record(Call call);

// The standard handles of the simulated process.
inline constexpr platform::Handle InputHandle = platform::Handle(0x10);
inline constexpr platform::Handle OutputHandle = platform::Handle(0x14);
inline constexpr platform::Handle ErrorHandle = platform::Handle(0x18);

// What a standard handle leads to: the console, or a file or a pipe that it was
// redirected to.
enum class Stream : std::uint8_t { Console, File, Pipe };

// ExitProcess ends the test's process with the code, after telling on standard error
// every call recorded, one a line as Describe gives it, ExitProcess's own the last: what a
// test that watches the end from outside (a death test) sees of the process.

// A fresh simulated process: standard handles on the console, nothing written,
// nothing pending, no calls recorded. The library's own state is not touched: it
// keeps what its first calls set up.
void Reset();

void SetStandardOutput(Stream stream);
void SetStandardInput(Stream stream);
Stream StandardOutput();
Stream StandardInput();

// Every byte written to the console with WriteConsoleA or WriteFile, in order.
const std::string& ConsoleOutput();
// Every byte written to the file that standard output was redirected to.
const std::string& FileOutput();
// The file of standard output takes room more bytes, and then no more: a write beyond
// them takes what fits and fails with error, as on a full disk.
void LimitStandardOutput(std::size_t room, platform::Dword error);

void SetLastError(platform::Dword code);

// Named files in memory, for CreateFileA and the transfers on its handles.
void SetFileContents(const std::string& name, const std::string& bytes);
bool FileExists(const std::string& name);
std::string FileContents(const std::string& name);

// Redirects standard input to a file that holds these bytes.
void SetStandardInputBytes(const std::string& bytes);

// ----- Console input ---------------------------------------------------------
// Two queues, as the tests need them: typed lines for ReadConsoleA and input events
// for PeekConsoleInputA, ReadConsoleInputA and GetNumberOfConsoleInputEvents; a wait on
// the console input (WaitForSingleObject) is signalled while input events are pending,
// and otherwise times out at once, whatever its time. FlushConsoleInputBuffer empties
// both queues.

// Types a line and Enter. A read in line mode (ENABLE_LINE_INPUT set) delivers the
// line with CR LF, at most the count it asks for; the rest stays pending for the next
// read, in whatever mode that read is made. A read with the line mode clear takes
// the keys one by one, Enter as CR alone. A read with nothing typed delivers nothing.
void TypeLine(const std::string& text);
// Types text and then the input ends, without Enter: a read delivers the text alone.
void TypeUnfinishedLine(const std::string& text);
// What reads would still deliver: the pending rest of a line, then the lines typed
// after it, each with its CR LF.
std::string PendingTypedInput();

// Queues an input event. A read of an empty event queue delivers nothing.
void QueueEvent(const platform::InputRecord& event);
// A key event: pressed (down) or released.
platform::InputRecord KeyEvent(platform::Word virtualKey, platform::Word scanCode, char character,
                               platform::Dword controlKeyState = 0, bool down = true);
// Queues a key press.
void QueueKey(platform::Word virtualKey, platform::Word scanCode, char character,
              platform::Dword controlKeyState = 0);
// An event that arrives while the program runs: it joins the queue as the nth call of
// the operation from now begins, before that call does anything; so a key can be made
// to come between any two platform calls.
void QueueEventAtCall(const platform::InputRecord& event, Operation operation, int nth = 1);
std::size_t PendingEventCount();

// The console's input fails from now on, as a terminal's does once it has hung up:
// peeks, reads and counts of input events and waits on the input fail with
// ERROR_HANDLE_EOF.
void EndConsoleInput();

platform::Dword ConsoleInputMode();
void SetConsoleInputMode(platform::Dword mode);

// Redirects standard input to a pipe that holds these bytes; its writer stays open,
// so more may come. A read of the empty pipe would wait for ever: the simulation
// fails it with ERROR_NO_DATA instead.
void SetStandardInputPipe(const std::string& bytes);
void WriteToStandardInputPipe(const std::string& bytes);
// The writer goes: once the pipe is empty, reads and peeks fail with ERROR_BROKEN_PIPE.
void CloseStandardInputPipe();

// ----- The screen buffer -----------------------------------------------------
// A buffer of cells larger than its window: 80 x 300 cells at first, shown in a
// window of 80 x 25, every cell a blank in attribute 0x07, the cursor at 0, 0.
// Console output lands at the cursor in the current attribute: CR, LF, BS and TAB
// move the cursor, BEL shows nothing, a full row wraps and the last row scrolls.

struct Cell {
  char character;
  platform::Word attribute;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// A new buffer of columns x rows, shown in a window as wide as the buffer and
// windowRows high; every cell blank in the current attribute, the cursor at 0, 0.
void SetBufferSize(int columns, int rows, int windowRows);
// Every cell of the buffer becomes this character in this attribute.
void FillScreen(char character, platform::Word attribute);
Cell CellAt(int column, int row);
// The characters of a row, from column 0 to the buffer's last.
std::string RowText(int row);
platform::Coord CursorPosition();
platform::Word CurrentAttribute();

// ----- The clock ---------------------------------------------------------------
// The clock: what GetSystemTime (UTC) and GetLocalTime give, each set on its own and
// taken as it stands, day of the week included. It stands still; each Sleep moves
// both readings on by its count of milliseconds.
void SetUtcClock(const platform::SystemTime& time);
void SetLocalClock(const platform::SystemTime& time);

// The system's message texts. FormatMessageA gives a code's text once it is set (and
// fails with 317 for any other code), as an allocation of its own for LocalFree.
void SetErrorText(platform::Dword code, const std::string& text);
// Every text that FormatMessageA handed out, in order, and how many are not yet freed.
const std::vector<const char*>& ErrorTextsHandedOut();
std::size_t ErrorTextsNotFreed();

// What GetCommandLineA returns: "program.exe" until set.
void SetCommandLine(const std::string& commandLine);

// A message box as MessageBoxA was asked for it; an absent text or caption is nullopt.
struct ShownBox {
  platform::Handle owner;
  std::optional<std::string> text;
  std::optional<std::string> caption;
  std::uint32_t type;
};

// What MessageBoxA returns from now on: a button code, or a failure value (0 until set,
// with last error 1400), as where no box can be shown.
void SetMessageBoxAnswer(std::int32_t answer);
const std::vector<ShownBox>& ShownBoxes();

// ----- An unhandled exception --------------------------------------------------
// SetUnhandledExceptionFilter keeps the filter, which stays set through Reset, as the
// library's own state does. A crash of the simulated process runs it: with none set
// the result is EXCEPTION_CONTINUE_SEARCH.
std::int32_t RaiseUnhandledException();

// ----- The C runtime's standard output -----------------------------------------
// A process without a C runtime at first (HasRuntimeOutput false). With one, its
// stream holds what WriteRuntimeOutput and the program's own writes (WriteWithRuntime,
// as printf would) add, in their order, until FlushRuntimeOutput, which hands it on to
// the console or the file of standard output.
void SetRuntimeOutput(bool present);
void WriteWithRuntime(const std::string& bytes);
// What the stream holds, not yet handed on.
const std::string& RuntimeOutputHeld();

}  // namespace cotter::platform::simulated
