// The simulated platform: an in-memory console for the tests, and the record of every
// platform call that the library makes, in order, with its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace simulated {

enum class Operation : std::uint8_t {
  GetStdHandle,
  GetConsoleMode,
  SetConsoleMode,
  WriteConsoleA,
  ReadConsoleA,
  PeekConsoleInputA,
  ReadConsoleInputA,
  FlushConsoleInputBuffer,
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

// What a standard handle leads to: the console, or a file that it was redirected to.
enum class Stream : std::uint8_t { Console, File };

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

void SetLastError(platform::Dword code);

// Named files in memory, for CreateFileA and the transfers on its handles.
void SetFileContents(const std::string& name, const std::string& bytes);
bool FileExists(const std::string& name);
std::string FileContents(const std::string& name);

// Redirects standard input to a file that holds these bytes.
void SetStandardInputBytes(const std::string& bytes);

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

}  // namespace simulated
