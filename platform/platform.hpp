// The boundary between the library and the system under it.
//
// Every operation that the library needs from the outside world is declared here
// under its Win32 name, with Win32's arguments, results and records, laid out as
// Win32 lays them out. Exactly one layer defines them in a binary: windows/ forwards
// each to KERNEL32 or USER32, posix/ gives them their Win32 meaning on Linux, and
// simulated/ keeps an in-memory console for the tests.
#pragma once

#include <cstdint>

namespace cotter::platform {

using Bool = std::int32_t;
using Short = std::int16_t;
using Word = std::uint16_t;
using Dword = std::uint32_t;

// A kernel object: a console, a file, a pipe. An enumeration rather than a pointer
// so that the special values below are constants with their value at load.
enum class Handle : std::uintptr_t {};

inline constexpr Handle INVALID_HANDLE_VALUE = Handle(~std::uintptr_t{0});
inline constexpr Handle NO_HANDLE = Handle(0);

// ----- Records ---------------------------------------------------------------

struct Coord {
  Short X;
  Short Y;
};

struct SmallRect {
  Short Left;
  Short Top;
  Short Right;
  Short Bottom;
};

struct ConsoleScreenBufferInfo {
  Coord dwSize;
  Coord dwCursorPosition;
  Word wAttributes;
  SmallRect srWindow;
  Coord dwMaximumWindowSize;
};

struct SystemTime {
  Word wYear;
  Word wMonth;
  Word wDayOfWeek;
  Word wDay;
  Word wHour;
  Word wMinute;
  Word wSecond;
  Word wMilliseconds;
};

// 100-nanosecond intervals since 1601-01-01, in two halves, the low one first.
struct FileTime {
  Dword dwLowDateTime;
  Dword dwHighDateTime;
};

struct KeyEventRecord {
  Bool bKeyDown;
  Word wRepeatCount;
  Word wVirtualKeyCode;
  Word wVirtualScanCode;
  union {
    char16_t UnicodeChar;
    char AsciiChar;
  } uChar;
  Dword dwControlKeyState;
};

struct MouseEventRecord {
  Coord dwMousePosition;
  Dword dwButtonState;
  Dword dwControlKeyState;
  Dword dwEventFlags;
};

struct WindowBufferSizeRecord {
  Coord dwSize;
};

struct MenuEventRecord {
  std::uint32_t dwCommandId;
};

struct FocusEventRecord {
  Bool bSetFocus;
};

struct InputRecord {
  Word EventType;
  union {
    KeyEventRecord KeyEvent;
    MouseEventRecord MouseEvent;
    WindowBufferSizeRecord WindowBufferSizeEvent;
    MenuEventRecord MenuEvent;
    FocusEventRecord FocusEvent;
  } Event;
};

// ----- Constants -------------------------------------------------------------

inline constexpr Dword STD_INPUT_HANDLE = Dword(-10);
inline constexpr Dword STD_OUTPUT_HANDLE = Dword(-11);
inline constexpr Dword STD_ERROR_HANDLE = Dword(-12);

// Console input modes.
inline constexpr Dword ENABLE_PROCESSED_INPUT = 0x0001;
inline constexpr Dword ENABLE_LINE_INPUT = 0x0002;
inline constexpr Dword ENABLE_ECHO_INPUT = 0x0004;
// Console output modes.
inline constexpr Dword ENABLE_PROCESSED_OUTPUT = 0x0001;
inline constexpr Dword ENABLE_WRAP_AT_EOL_OUTPUT = 0x0002;

// Input event types.
inline constexpr Word KEY_EVENT = 0x0001;
inline constexpr Word MOUSE_EVENT = 0x0002;
inline constexpr Word WINDOW_BUFFER_SIZE_EVENT = 0x0004;
inline constexpr Word MENU_EVENT = 0x0008;
inline constexpr Word FOCUS_EVENT = 0x0010;

// Control-key state flags.
inline constexpr Dword RIGHT_ALT_PRESSED = 0x0001;
inline constexpr Dword LEFT_ALT_PRESSED = 0x0002;
inline constexpr Dword RIGHT_CTRL_PRESSED = 0x0004;
inline constexpr Dword LEFT_CTRL_PRESSED = 0x0008;
inline constexpr Dword SHIFT_PRESSED = 0x0010;
inline constexpr Dword NUMLOCK_ON = 0x0020;
inline constexpr Dword SCROLLLOCK_ON = 0x0040;
inline constexpr Dword CAPSLOCK_ON = 0x0080;
inline constexpr Dword ENHANCED_KEY = 0x0100;

// Virtual-key codes.
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_CAPITAL = 0x14;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F11 = 0x7A;
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_NUMLOCK = 0x90;
inline constexpr Word VK_SCROLL = 0x91;
inline constexpr Word VK_OEM_PLUS = 0xBB;
inline constexpr Word VK_OEM_MINUS = 0xBD;

// File access.
inline constexpr Dword GENERIC_READ = 0x80000000;
inline constexpr Dword GENERIC_WRITE = 0x40000000;
inline constexpr Dword CREATE_ALWAYS = 2;
inline constexpr Dword OPEN_EXISTING = 3;
inline constexpr Dword FILE_ATTRIBUTE_NORMAL = 0x80;

// System message texts.
inline constexpr Dword FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x0100;
inline constexpr Dword FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200;
inline constexpr Dword FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

// What an unhandled-exception filter gives to let the process end as it would have
// without the filter.
inline constexpr std::int32_t EXCEPTION_CONTINUE_SEARCH = 0;

// Sleep and WaitForSingleObject: the wait that never ends.
inline constexpr Dword INFINITE = 0xFFFFFFFF;

// What WaitForSingleObject gives: the object is signalled, the time is up, or the wait
// failed.
inline constexpr Dword WAIT_OBJECT_0 = 0x00000000;
inline constexpr Dword WAIT_TIMEOUT = 0x00000102;
inline constexpr Dword WAIT_FAILED = 0xFFFFFFFF;

// Message boxes.
inline constexpr std::uint32_t MB_OK = 0x00;
inline constexpr std::uint32_t MB_YESNO = 0x04;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::int32_t IDOK = 1;
inline constexpr std::int32_t IDYES = 6;
inline constexpr std::int32_t IDNO = 7;

// Error codes, as the system reports them.
inline constexpr Dword ERROR_SUCCESS = 0;
inline constexpr Dword ERROR_FILE_NOT_FOUND = 2;
inline constexpr Dword ERROR_PATH_NOT_FOUND = 3;
inline constexpr Dword ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr Dword ERROR_ACCESS_DENIED = 5;
inline constexpr Dword ERROR_INVALID_HANDLE = 6;
inline constexpr Dword ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr Dword ERROR_WRITE_FAULT = 29;
inline constexpr Dword ERROR_READ_FAULT = 30;
inline constexpr Dword ERROR_SHARING_VIOLATION = 32;
inline constexpr Dword ERROR_HANDLE_EOF = 38;
inline constexpr Dword ERROR_NOT_SUPPORTED = 50;
inline constexpr Dword ERROR_FILE_EXISTS = 80;
inline constexpr Dword ERROR_INVALID_PARAMETER = 87;
inline constexpr Dword ERROR_BROKEN_PIPE = 109;
inline constexpr Dword ERROR_DISK_FULL = 112;
inline constexpr Dword ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr Dword ERROR_INVALID_NAME = 123;
inline constexpr Dword ERROR_DIR_NOT_EMPTY = 145;
inline constexpr Dword ERROR_ALREADY_EXISTS = 183;
inline constexpr Dword ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr Dword ERROR_NO_DATA = 232;
inline constexpr Dword ERROR_PIPE_NOT_CONNECTED = 233;
inline constexpr Dword ERROR_MR_MID_NOT_FOUND = 317;
inline constexpr Dword ERROR_INVALID_WINDOW_HANDLE = 1400;

// ----- Operations ------------------------------------------------------------

// Standard handles and console modes.
Handle GetStdHandle(Dword which);
Bool GetConsoleMode(Handle console, Dword* mode);
Bool SetConsoleMode(Handle console, Dword mode);

// Console output and input.
Bool WriteConsoleA(Handle output, const void* buffer, Dword count, Dword* written, void* reserved);
Bool ReadConsoleA(Handle input, void* buffer, Dword count, Dword* read, void* control);
Bool PeekConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read);
Bool ReadConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read);
Bool FlushConsoleInputBuffer(Handle input);
// How many input events are pending, without taking any or waiting for one.
Bool GetNumberOfConsoleInputEvents(Handle input, Dword* count);
// Waits until the object is signalled or the milliseconds have passed (0: only looks,
// INFINITE: no limit). A console input is signalled while input events are pending.
Dword WaitForSingleObject(Handle object, Dword milliseconds);

// The screen buffer.
Bool GetConsoleScreenBufferInfo(Handle output, ConsoleScreenBufferInfo* info);
Bool SetConsoleCursorPosition(Handle output, Coord position);
Bool SetConsoleTextAttribute(Handle output, Word attribute);
Bool WriteConsoleOutputCharacterA(Handle output, const char* characters, Dword length, Coord at,
                                  Dword* written);
Bool WriteConsoleOutputAttribute(Handle output, const Word* attributes, Dword length, Coord at,
                                 Dword* written);

// Files and other byte streams.
Handle CreateFileA(const char* name, Dword access, Dword shareMode, void* security,
                   Dword disposition, Dword flags, Handle templateFile);
Bool ReadFile(Handle file, void* buffer, Dword count, Dword* read, void* overlapped);
Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void* overlapped);
Bool CloseHandle(Handle object);
// What a pipe holds without taking it: with a buffer, copies up to size bytes of it;
// totalAvailable receives the count of bytes waiting. Fails on anything but a pipe, and
// on a pipe whose writer is gone once it is empty.
Bool PeekNamedPipe(Handle pipe, void* buffer, Dword size, Dword* read, Dword* totalAvailable,
                   Dword* leftThisMessage);

// Errors. With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the place
// where the location of the text is stored, and LocalFree releases that text.
Dword GetLastError();
Dword FormatMessageA(Dword flags, const void* source, Dword messageId, Dword languageId,
                     char* buffer, Dword size, void* arguments);
void* LocalFree(void* memory);

// Time.
void GetSystemTime(SystemTime* time);
void GetLocalTime(SystemTime* time);
Bool SystemTimeToFileTime(const SystemTime* time, FileTime* fileTime);
void Sleep(Dword milliseconds);

// The process.
char* GetCommandLineA();
[[noreturn]] void ExitProcess(std::uint32_t exitCode);
// What runs when the process is about to end by an exception that nothing handles (an
// access violation, a division by zero; on Linux, every signal whose default action
// ends the process): the filter is called with the system's record of the exception,
// which may be nullptr, and gives EXCEPTION_CONTINUE_SEARCH to let the process end as
// it would have. On Linux it runs in a signal handler: it may make async-signal-safe
// calls alone, such as the writes of WriteFile and WriteConsoleA. Gives the filter set
// through this operation before, or nullptr.
using TopLevelExceptionFilter = std::int32_t (*)(void* exceptionPointers);
TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter filter);

// Windows.
std::int32_t MessageBoxA(Handle owner, const char* text, const char* caption, std::uint32_t type);

// ----- The C runtime's standard output ------------------------------------------
// Not Win32's. Where the program has a C runtime (every Linux program, and a Windows
// program linked with the object of platform/windows/c_runtime_output.cpp), that
// runtime's standard output stream holds what printf, puts, putchar and fwrite write
// until it writes it out itself. The library's output then goes into the same stream
// rather than gathering apart from it, so that the two reach the system in the order
// they were written; the layer writes out what the stream holds when the process ends
// by a signal or an exception.

// True when the library's standard output goes into the C runtime's stream, through
// WriteRuntimeOutput.
Bool HasRuntimeOutput();
// Adds the bytes to the stream, in the order of everything written to it; written
// receives the count taken. False, with the last error set, when not all were taken
// or the stream's own write of what it held failed.
Bool WriteRuntimeOutput(const void* buffer, Dword count, Dword* written);
// Makes everything that the stream holds reach the system. False, with the last error
// set, when its write failed.
Bool FlushRuntimeOutput();

}  // namespace cotter::platform

// The library's and the layers' own code names the boundary as platform; the name is
// theirs alone, no symbol and no header of a program's has it.
namespace platform = cotter::platform;

// The program's entry routine, defined by the program: called by the start of the
// program in each layer (or, on Windows, the image's entry point itself).
extern "C" void EntryRoutine() __asm__("EntryRoutine");
