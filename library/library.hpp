// The console support library: every routine that a program may call.
//
// Texts are NUL-terminated byte strings in the console's code page; lengths count
// bytes without the terminator. Console output goes to standard output, one write
// per call; the standard handles are fetched on the first console call.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

// A value together with its error indicator; the value is 0 when error is set,
// unless the routine says otherwise.
template <typename Value>
struct Result {
  Value value;
  bool error;

  friend bool operator==(const Result&, const Result&) = default;
};

// ----- Console output ----------------------------------------------------------

// Writes the text up to its terminator.
void PutText(const char* text);
// Writes one byte, whatever its value (0 included).
void PutChar(std::uint8_t character);
// Writes CR LF.
void PutNewLine();
// Writes the value in decimal: no sign, no leading zeros.
void PutUnsigned(std::uint32_t value);
// Writes the value in decimal after a sign that is always there: -42, +0, +7.
void PutSigned(std::int32_t value);
// The number of bytes before the terminator.
std::uint32_t TextLength(const char* text);

// Writes the value as exactly 8 uppercase hexadecimal digits.
void PutHex(std::uint32_t value);
// Writes the low byte (size 1), the low 16 bits (size 2) or, for any other size, the
// whole value, as exactly 2 x size uppercase hexadecimal digits (8 for other sizes).
void PutHexSized(std::uint32_t value, std::uint32_t size);
// Writes the 32 bits of the value as binary digits in groups of four: 0000 0000 ...
void PutBinary(std::uint32_t value);
// Writes the low 8 (size 1), 16 (size 2) or, for any other size, 32 bits as binary
// digits in groups of four separated by one blank.
void PutBinarySized(std::uint32_t value, std::uint32_t size);

// ----- Console input -----------------------------------------------------------

// Reads one line into buffer: size is the most characters the console read may
// deliver, line end included. Returns the length of the text left in buffer, which
// is then terminated; a line too long for size keeps its first size - 1 characters
// and the rest of it is dropped. A read that delivers nothing (the end of redirected
// input, a size of 0) returns 0 and leaves the buffer as it was. Redirected input is
// read as the console's is, its lines ending at LF, a CR before the LF dropped.
std::uint32_t GetLine(char* buffer, std::uint32_t size);
// Read a line of at most 79 characters and convert it: decimal as ParseUnsigned and
// ParseSigned give it; hexadecimal digits of either case after leading blanks for
// GetHex, an error only for a line of nothing or blanks, where any other character
// counts as a digit of value 0xFF and more than eight digits keep the last eight.
Result<std::uint32_t> GetUnsigned();
Result<std::int32_t> GetSigned();
Result<std::uint32_t> GetHex();

// ----- Number parsing ----------------------------------------------------------

// True for '0' to '9'.
bool IsDecimalDigit(std::uint8_t character);
// Convert the digit run after leading blanks (length bounds only the blanks' search;
// the digits run to the first non-digit). ParseSigned takes one sign and writes
// " <invalid integer>" or " <32-bit integer overflow>" with CR LF on bad input.
Result<std::uint32_t> ParseUnsigned(const char* text, std::uint32_t length);
Result<std::int32_t> ParseSigned(const char* text, std::uint32_t length);

// ----- Keyboard events ---------------------------------------------------------

struct KeyPress {
  std::uint8_t character;         // in the console's code page, 0 for none
  std::uint8_t scanCode;          // the low 8 bits
  std::uint16_t virtualKeyCode;   // the platform's VK_ code
  std::uint32_t controlKeyState;  // the platform's control-key flags
};

struct KeyPoll {
  bool available;
  KeyPress key;  // meaningful only when available
};

struct KeyChar {
  std::uint8_t character;
  std::uint8_t scanCode;
};

// Takes at most one key press without waiting, and drops every other event that was
// pending when it looked; what comes after the look stays for the next poll. On
// redirected input a key press is the next byte, if one is there, and nothing else is
// dropped.
KeyPoll PollKey();
// Waits for a key press: every 10 ms, a poll if the console has input pending. Gives
// its character and scan code; at the end of redirected input, or once the console's
// input has gone, character 0 and scan code 0.
KeyChar GetKeyChar();
// Writes "Press any key to continue..." and waits for a key press.
void PauseForKey();
// Drops all pending console input (redirected input keeps its bytes).
void DiscardKeys();

// ----- Screen and colours --------------------------------------------------------

struct BufferSize {
  std::int16_t columns;
  std::int16_t rows;
};

// Standard output that is no console has no screen: ClearScreen writes nothing,
// GetBufferSize gives 0 x 0 and GetColors 0.

// Blanks the whole screen buffer, every row and column, in the current colours; the
// cursor goes to row 0, column 0.
void ClearScreen();
// Puts the cursor at the row and column; a place outside the buffer is refused.
void MoveCursor(std::uint8_t row, std::uint8_t column);
// The size of the screen buffer, not of the window.
BufferSize GetBufferSize();
// The attribute word of later output: foreground in bits 0-3, background in 4-7.
void SetColors(std::uint16_t attribute);
// The attribute word in force.
std::uint16_t GetColors();

// ----- Text utilities ----------------------------------------------------------

enum class Order : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

// Orders two texts by their bytes as unsigned values; a proper prefix comes first.
Order TextCompare(const char* first, const char* second);
// Copies source with its terminator into target, which has room for it.
void TextCopy(const char* source, char* target);
// Cuts every trailing occurrence of character off the text.
void TextTrimTrailing(char* text, std::uint8_t character);
// Turns 'a' to 'z' into 'A' to 'Z'; every other byte stays.
void TextToUpper(char* text);

// ----- Random numbers ----------------------------------------------------------

// The next value of the sequence; the same sequence in every run until seeded.
std::uint32_t NextRandom();
// One draw, reduced to 0 to n - 1 (0 for n = 0).
std::uint32_t RandomBelow(std::uint32_t n);
// Restarts the sequence from the clock's milliseconds.
void SeedFromClock();

// ----- Clock and delays --------------------------------------------------------

// Suspends the thread for the milliseconds: 0 gives up the rest of its time slice,
// 0xFFFFFFFF waits for ever.
void SleepMilliseconds(std::uint32_t milliseconds);
// Local time of day in milliseconds since midnight, 0 to 86399999.
std::uint32_t MillisecondsOfDay();
// The local date and time in 100-nanosecond intervals since 1601-01-01.
void LocalTimeStamp(std::uint64_t& destination);

// ----- Command-line tail -------------------------------------------------------

struct ArgumentTail {
  bool noTail;     // the command line holds nothing after the program name
  bool truncated;  // the tail was longer than size - 1 bytes and was cut there
};

// Copies the command line less the program name (a quoted name keeps the blank after
// it; an unquoted one loses its one blank) into destination, which holds size bytes:
// at most size - 1 bytes of the tail and a terminator. With no tail, destination holds
// the empty text; size 0 writes nothing at all. A quote left open has no tail.
ArgumentTail GetArgumentTail(char* destination, std::uint32_t size);

// ----- Files -------------------------------------------------------------------
//
// One platform call each; a failure leaves its reason in the last-error value, for
// ReportLastError. Nothing here uses the console.

// A handle of the platform's; platform::INVALID_HANDLE_VALUE stands for a failed open.
using FileHandle = platform::Handle;

// Creates the file, or empties an existing one, for writing. No other handle may open
// it while this one is open, and it is not opened while another handle holds it.
FileHandle CreateForWriting(const char* name);
// Opens an existing file for reading, unshared as above; never creates a file.
FileHandle OpenForReading(const char* name);
// Reads up to count bytes from the handle's position into buffer: the count read (0 at
// the end of the file), or, with error set, the system's error code.
Result<std::uint32_t> ReadBlock(FileHandle handle, void* buffer, std::uint32_t count);
// Writes count bytes from buffer at the handle's position: the count written, which is
// smaller than count (0 when nothing went out) on failure.
std::uint32_t WriteBlock(FileHandle handle, const void* buffer, std::uint32_t count);
// Closes the handle: non-zero when it was closed, 0 when not.
platform::Bool CloseFileHandle(FileHandle handle);

// ----- System messages ---------------------------------------------------------

// Writes "Error ", the calling thread's last error code in decimal, ": " and the
// system's text for it (its line end included); a text of its own when there is none.
void ReportLastError();
// Shows text in a modal box with an OK button; a null caption gives the title " ".
void ShowMessage(const char* text, const char* caption);
// Asks in a modal box with Yes and No: platform::IDYES (6) or platform::IDNO (7), or the
// platform's failure value unchanged when no box can be shown. Null caption: " ".
std::int32_t AskYesNo(const char* text, const char* caption);

// ----- Diagnostics -------------------------------------------------------------

// Writes count units from start in hexadecimal under a header with the address:
// doublewords (unitSize 4) or words (2) on one line, or bytes, 16 to a line.
void PrintMemory(const void* start, std::uint32_t count, std::uint32_t unitSize);

// The register and stack frame listings are written in assembly, hence C linkage. A 64-bit build
// shows 16-digit values: RAX to RSP, RIP and RFL, and stack slots of 8 bytes.

// Writes the caller's eight general registers, instruction pointer and flags word at
// the call in three lines and an empty one; returns with every register unchanged.
extern "C" void PrintRegisters();
// Lists the caller's stack frame, one slot per line from the top, labelled by the
// counts of parameter, local and saved-register slots; the caller keeps a frame
// pointer. A name beginning with byte 1 (NoNameMarker) shows no name and lists the
// frame one level further up.
extern "C" void PLATFORM_CALLEE_POPS_ARGUMENTS
PrintNamedStackFrame(std::uint32_t parameterCount, std::uint32_t localCount,
                     std::uint32_t savedRegisterCount, const char* name);
// PrintNamedStackFrame with NoNameMarker: lists the caller's frame under "Stack Frame ".
extern "C" void PLATFORM_CALLEE_POPS_ARGUMENTS PrintStackFrame(std::uint32_t parameterCount,
                                                               std::uint32_t localCount,
                                                               std::uint32_t savedRegisterCount);
// The name that lists no name and the frame one level further up: the byte 1.
extern "C" const char NoNameMarker[2];
