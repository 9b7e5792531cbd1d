// The console support library: every routine that a program may call, for C (C99 on)
// and C++ (C++17 on) alike.
//
// Texts are NUL-terminated byte strings in the console's code page; lengths count
// bytes without the terminator. Console output goes to standard output, one write
// per call; the standard handles are fetched on the first console call.
//
// Each routine's symbol is its name after "cotter_" (cotter_PutText), the same on every
// build and in both languages; the plain names are the assembly interface's. A program
// defines EntryRoutine, where it begins.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

// ----- Types ---------------------------------------------------------------------
//
// The same layout in C and C++, so that a result crosses between the two unchanged.

#ifdef __cplusplus

// What has no name of the header's own in C lives in the library's namespace, so that a
// program may give its own types and namespaces any name it likes.
namespace cotter {

// A value together with its error indicator; the value is 0 when error is set,
// unless the routine says otherwise.
template <typename Value>
struct Result {
  Value value;
  bool error;

  friend bool operator==(const Result& left, const Result& right) {
    return left.value == right.value && left.error == right.error;
  }
  friend bool operator!=(const Result& left, const Result& right) { return !(left == right); }
};

// A handle of the platform's: a file, a console, a pipe. Completed by the library's own
// boundary header.
namespace platform {
enum class Handle : uintptr_t;
}

}  // namespace cotter

typedef cotter::Result<uint32_t> UnsignedResult;
typedef cotter::Result<int32_t> SignedResult;
typedef cotter::Result<uint64_t> Unsigned64Result;
typedef cotter::Result<int64_t> Signed64Result;
// Complete before the routines below return them, as a C struct is.
static_assert(sizeof(UnsignedResult) == 2 * sizeof(uint32_t));
static_assert(sizeof(SignedResult) == 2 * sizeof(int32_t));
static_assert(sizeof(Unsigned64Result) > sizeof(uint64_t));
static_assert(sizeof(Signed64Result) > sizeof(int64_t));

// The order of two texts.
enum class Order : int8_t { Less = -1, Equal = 0, Greater = 1 };

// A handle of the platform's: a file, a console, a pipe.
typedef cotter::platform::Handle FileHandle;
// What the opening routines give when the file could not be opened.
inline constexpr FileHandle InvalidFileHandle = FileHandle(~uintptr_t{0});

#else

// A value together with its error indicator; the value is 0 when error is set,
// unless the routine says otherwise.
typedef struct UnsignedResult {
  uint32_t value;
  bool error;
} UnsignedResult;
typedef struct SignedResult {
  int32_t value;
  bool error;
} SignedResult;
typedef struct Unsigned64Result {
  uint64_t value;
  bool error;
} Unsigned64Result;
typedef struct Signed64Result {
  int64_t value;
  bool error;
} Signed64Result;

// The order of two texts: OrderLess, OrderEqual or OrderGreater.
typedef int8_t Order;
enum { OrderLess = -1, OrderEqual = 0, OrderGreater = 1 };

// A handle of the platform's: a file, a console, a pipe. A pointer, as the platform's
// own handles are, so that it has the width of an address on every build and no
// arithmetic mixes it up with a count.
typedef void* FileHandle;
// What the opening routines give when the file could not be opened.
#define InvalidFileHandle ((FileHandle)(intptr_t)-1)

#endif

typedef struct KeyPress {
  uint8_t character;         // in the console's code page, 0 for none
  uint8_t scanCode;          // the low 8 bits
  uint16_t virtualKeyCode;   // the platform's virtual-key code
  uint32_t controlKeyState;  // the platform's control-key flags
} KeyPress;

typedef struct KeyPoll {
  bool available;
  KeyPress key;  // meaningful only when available
} KeyPoll;

typedef struct KeyChar {
  uint8_t character;
  uint8_t scanCode;
} KeyChar;

typedef struct BufferSize {
  int16_t columns;
  int16_t rows;
} BufferSize;

typedef struct ArgumentTail {
  bool noTail;     // the command line holds nothing after the program name
  bool truncated;  // the tail was longer than size - 1 bytes and was cut there
} ArgumentTail;

// ----- Constants -------------------------------------------------------------------

// The colours of the attribute word of SetColors and GetColors: a colour is the
// foreground; shifted left by 4 it is the background (ColorWhite | ColorBlue << 4).
enum {
  ColorBlack = 0,
  ColorBlue = 1,
  ColorGreen = 2,
  ColorCyan = 3,
  ColorRed = 4,
  ColorMagenta = 5,
  ColorBrown = 6,
  ColorLightGray = 7,
  ColorDarkGray = 8,
  ColorLightBlue = 9,
  ColorLightGreen = 10,
  ColorLightCyan = 11,
  ColorLightRed = 12,
  ColorLightMagenta = 13,
  ColorYellow = 14,
  ColorWhite = 15
};

// The scan codes that GetKeyChar gives for keys pressed alone; these keys other than
// Escape, Enter, Tab and Backspace give character 0.
enum {
  ScanEscape = 0x01,
  ScanBackspace = 0x0E,
  ScanTab = 0x0F,
  ScanEnter = 0x1C,
  ScanF1 = 0x3B,
  ScanF2 = 0x3C,
  ScanF3 = 0x3D,
  ScanF4 = 0x3E,
  ScanF5 = 0x3F,
  ScanF6 = 0x40,
  ScanF7 = 0x41,
  ScanF8 = 0x42,
  ScanF9 = 0x43,
  ScanF10 = 0x44,
  ScanHome = 0x47,
  ScanUp = 0x48,
  ScanPageUp = 0x49,
  ScanLeft = 0x4B,
  ScanRight = 0x4D,
  ScanEnd = 0x4F,
  ScanDown = 0x50,
  ScanPageDown = 0x51,
  ScanInsert = 0x52,
  ScanDelete = 0x53,
  ScanF11 = 0x85,
  ScanF12 = 0x86
};

// What AskYesNo gives: the button pressed, or AnswerFailed when no box could be shown.
enum { AnswerFailed = 0, AnswerYes = 6, AnswerNo = 7 };

#ifdef __cplusplus
extern "C" {
#endif

// ----- The program -------------------------------------------------------------

// Defined by the program: where it begins. When it returns, the process ends with
// exit code 0.
void EntryRoutine(void) __asm__("EntryRoutine");
// Ends the process with the exit code, 0 to 255 as it is and any other as 255, the same
// status on every build; never returns.
void ExitProgram(uint32_t code) __asm__("cotter_ExitProgram") __attribute__((__noreturn__));

// ----- Console output ----------------------------------------------------------

// Writes the text up to its terminator.
void PutText(const char* text) __asm__("cotter_PutText");
// Writes one byte, whatever its value (0 included).
void PutChar(uint8_t character) __asm__("cotter_PutChar");
// Writes CR LF.
void PutNewLine(void) __asm__("cotter_PutNewLine");
// Writes the value in decimal: no sign, no leading zeros.
void PutUnsigned(uint32_t value) __asm__("cotter_PutUnsigned");
// Writes the value in decimal after a sign that is always there: -42, +0, +7.
void PutSigned(int32_t value) __asm__("cotter_PutSigned");
// The number of bytes before the terminator.
uint32_t TextLength(const char* text) __asm__("cotter_TextLength");

// Writes the value as exactly 8 uppercase hexadecimal digits.
void PutHex(uint32_t value) __asm__("cotter_PutHex");
// Writes the low byte (size 1), the low 16 bits (size 2) or, for any other size, the
// whole value, as exactly 2 x size uppercase hexadecimal digits (8 for other sizes).
void PutHexSized(uint32_t value, uint32_t size) __asm__("cotter_PutHexSized");
// Writes the 32 bits of the value as binary digits in groups of four: 0000 0000 ...
void PutBinary(uint32_t value) __asm__("cotter_PutBinary");
// Writes the low 8 (size 1), 16 (size 2) or, for any other size, 32 bits as binary
// digits in groups of four separated by one blank.
void PutBinarySized(uint32_t value, uint32_t size) __asm__("cotter_PutBinarySized");

// The same for 64-bit values, on every build: up to 20 decimal digits (PutSigned64 after
// its sign), exactly 16 hexadecimal digits, 64 binary digits in 16 groups of four.
void PutUnsigned64(uint64_t value) __asm__("cotter_PutUnsigned64");
void PutSigned64(int64_t value) __asm__("cotter_PutSigned64");
void PutHex64(uint64_t value) __asm__("cotter_PutHex64");
void PutBinary64(uint64_t value) __asm__("cotter_PutBinary64");

// ----- Console input -----------------------------------------------------------

// Reads one line into buffer: size is the most characters the console read may
// deliver, line end included. Returns the length of the text left in buffer, which
// is then terminated; a line too long for size keeps its first size - 1 characters
// and the rest of it is dropped. A read that delivers nothing (the end of the input,
// a size of 0) returns 0 and leaves the buffer as it was. A console line that begins
// with Ctrl+Z (byte 1A) is the end of the typed input too: 0, with an empty text left.
// Redirected input is read as the console's is, its lines ending at LF, a CR before the
// LF dropped.
uint32_t GetLine(char* buffer, uint32_t size) __asm__("cotter_GetLine");
// Read a line of at most 79 characters and convert it: decimal as ParseUnsigned and
// ParseSigned give it; hexadecimal digits of either case after leading blanks for
// GetHex, an error only for a line of nothing or blanks, where any other character
// counts as a digit of value 0xFF and more than eight digits keep the last eight. At
// the end of the input each gives 0 with the error set, and writes nothing.
UnsignedResult GetUnsigned(void) __asm__("cotter_GetUnsigned");
SignedResult GetSigned(void) __asm__("cotter_GetSigned");
UnsignedResult GetHex(void) __asm__("cotter_GetHex");
// The same for 64-bit values: as ParseUnsigned64 and ParseSigned64 give them, and
// hexadecimal digits modulo 2^64, more than 16 keeping the last 16.
Unsigned64Result GetUnsigned64(void) __asm__("cotter_GetUnsigned64");
Signed64Result GetSigned64(void) __asm__("cotter_GetSigned64");
Unsigned64Result GetHex64(void) __asm__("cotter_GetHex64");
// True when the last read of standard input (a line, a number, a key) found the end of
// the input: redirected input at its end, a console line that begins with Ctrl+Z, or a
// console that can give no more. False again once a read delivers something.
bool IsEndOfInput(void) __asm__("cotter_IsEndOfInput");

// ----- Number parsing ----------------------------------------------------------

// True for '0' to '9'.
bool IsDecimalDigit(uint8_t character) __asm__("cotter_IsDecimalDigit");
// Convert the digit run after leading blanks (length bounds only the blanks' search;
// the digits run to the first non-digit). ParseSigned takes one sign and writes
// " <invalid integer>" or " <32-bit integer overflow>" with CR LF on bad input.
UnsignedResult ParseUnsigned(const char* text, uint32_t length) __asm__("cotter_ParseUnsigned");
SignedResult ParseSigned(const char* text, uint32_t length) __asm__("cotter_ParseSigned");
// The same for 64-bit values, taking the same texts, up to 18446744073709551615 and from
// -9223372036854775808 to 9223372036854775807; ParseSigned64 writes " <invalid integer>"
// or " <64-bit integer overflow>" with CR LF on bad input.
Unsigned64Result ParseUnsigned64(const char* text,
                                 uint32_t length) __asm__("cotter_ParseUnsigned64");
Signed64Result ParseSigned64(const char* text, uint32_t length) __asm__("cotter_ParseSigned64");

// ----- Keyboard events ---------------------------------------------------------

// Takes at most one key press without waiting, and drops every other event that was
// pending when it looked; what comes after the look stays for the next poll. On
// redirected input a key press is the next byte, if one is there, and nothing else is
// dropped.
KeyPoll PollKey(void) __asm__("cotter_PollKey");
// Waits for a key press: a sleep of 10 ms, then a wait until the console has input
// pending, then a poll, until a poll finds a key press. Gives
// its character and scan code; at the end of the input (redirected input at its end, a
// console whose input has gone), character 0 and scan code 0.
KeyChar GetKeyChar(void) __asm__("cotter_GetKeyChar");
// Writes "Press any key to continue..." and waits for a key press.
void PauseForKey(void) __asm__("cotter_PauseForKey");
// Drops all pending console input (redirected input keeps its bytes).
void DiscardKeys(void) __asm__("cotter_DiscardKeys");

// ----- Screen and colours --------------------------------------------------------
//
// Standard output that is no console has no screen: ClearScreen writes nothing,
// GetBufferSize gives 0 x 0 and GetColors 0.

// Blanks the whole screen buffer, every row and column, in the current colours; the
// cursor goes to row 0, column 0.
void ClearScreen(void) __asm__("cotter_ClearScreen");
// Puts the cursor at the row and column; a place outside the buffer is refused.
void MoveCursor(uint8_t row, uint8_t column) __asm__("cotter_MoveCursor");
// The size of the screen buffer, not of the window.
BufferSize GetBufferSize(void) __asm__("cotter_GetBufferSize");
// The attribute word of later output: foreground in bits 0-3, background in 4-7.
void SetColors(uint16_t attribute) __asm__("cotter_SetColors");
// The attribute word in force.
uint16_t GetColors(void) __asm__("cotter_GetColors");

// ----- Text utilities ----------------------------------------------------------

// Orders two texts by their bytes as unsigned values; a proper prefix comes first.
Order TextCompare(const char* first, const char* second) __asm__("cotter_TextCompare");
// Copies source with its terminator into target, which has room for it.
void TextCopy(const char* source, char* target) __asm__("cotter_TextCopy");
// Cuts every trailing occurrence of character off the text.
void TextTrimTrailing(char* text, uint8_t character) __asm__("cotter_TextTrimTrailing");
// Turns 'a' to 'z' into 'A' to 'Z'; every other byte stays.
void TextToUpper(char* text) __asm__("cotter_TextToUpper");

// ----- Random numbers ----------------------------------------------------------

// The next value of the sequence; the same sequence in every run until seeded.
uint32_t NextRandom(void) __asm__("cotter_NextRandom");
// One draw, reduced to 0 to n - 1 (0 for n = 0).
uint32_t RandomBelow(uint32_t n) __asm__("cotter_RandomBelow");
// Restarts the sequence from the clock's milliseconds.
void SeedFromClock(void) __asm__("cotter_SeedFromClock");

// ----- Clock and delays --------------------------------------------------------

// Suspends the thread for the milliseconds: 0 gives up the rest of its time slice,
// 0xFFFFFFFF waits for ever.
void SleepMilliseconds(uint32_t milliseconds) __asm__("cotter_SleepMilliseconds");
// Local time of day in milliseconds since midnight, 0 to 86399999.
uint32_t MillisecondsOfDay(void) __asm__("cotter_MillisecondsOfDay");
// Stores the local date and time in 100-nanosecond intervals since 1601-01-01.
void LocalTimeStamp(uint64_t* destination) __asm__("cotter_LocalTimeStamp");

// ----- Command-line tail -------------------------------------------------------

// Copies the command line less the program name (a quoted name keeps the blank after
// it; an unquoted one loses its one blank) into destination, which holds size bytes:
// at most size - 1 bytes of the tail and a terminator. With no tail, destination holds
// the empty text; size 0 writes nothing at all. A quote left open has no tail.
ArgumentTail GetArgumentTail(char* destination, uint32_t size) __asm__("cotter_GetArgumentTail");

// ----- Files -------------------------------------------------------------------
//
// One platform call each; a failure leaves its reason in the last-error value, for
// ReportLastError. Nothing here uses the console.

// Creates the file, or empties an existing one, for writing. No other handle may open
// it while this one is open, and it is not opened while another handle holds it.
FileHandle CreateForWriting(const char* name) __asm__("cotter_CreateForWriting");
// Opens an existing file for reading, unshared as above; never creates a file.
FileHandle OpenForReading(const char* name) __asm__("cotter_OpenForReading");
// Reads up to count bytes from the handle's position into buffer: the count read (0 at
// the end of the file), or, with error set, the system's error code.
UnsignedResult ReadBlock(FileHandle handle, void* buffer,
                         uint32_t count) __asm__("cotter_ReadBlock");
// Writes count bytes from buffer at the handle's position: the count written, which is
// smaller than count (0 when nothing went out) on failure.
uint32_t WriteBlock(FileHandle handle, const void* buffer,
                    uint32_t count) __asm__("cotter_WriteBlock");
// Closes the handle: non-zero when it was closed, 0 when not.
int32_t CloseFileHandle(FileHandle handle) __asm__("cotter_CloseFileHandle");

// ----- System messages ---------------------------------------------------------

// Writes "Error ", the calling thread's last error code in decimal, ": " and the
// system's text for it (its line end included); a text of its own when there is none.
void ReportLastError(void) __asm__("cotter_ReportLastError");
// Shows text in a modal box with an OK button; a null caption gives the title " ".
void ShowMessage(const char* text, const char* caption) __asm__("cotter_ShowMessage");
// Asks in a modal box with Yes and No: AnswerYes or AnswerNo, or the platform's failure
// value (AnswerFailed) unchanged when no box can be shown. Null caption: " ".
int32_t AskYesNo(const char* text, const char* caption) __asm__("cotter_AskYesNo");

// ----- Diagnostics -------------------------------------------------------------
//
// A 64-bit build shows 16-digit values: RAX to RSP, RIP and RFL, and stack slots of
// 8 bytes.

// Writes count units from start in hexadecimal under a header with the address:
// doublewords (unitSize 4) or words (2) on one line, or bytes, 16 to a line.
void PrintMemory(const void* start, uint32_t count,
                 uint32_t unitSize) __asm__("cotter_PrintMemory");
// Writes the caller's eight general registers, instruction pointer and flags word at
// the call in three lines and an empty one; returns with every register unchanged.
void PrintRegisters(void) __asm__("cotter_PrintRegisters");
// Lists the caller's stack frame, one slot per line from the top, labelled by the
// counts of parameter, local and saved-register slots; the caller keeps a frame
// pointer. A name beginning with byte 1 (NoNameMarker) shows no name and lists the
// frame one level further up.
void PrintNamedStackFrame(uint32_t parameterCount, uint32_t localCount, uint32_t savedRegisterCount,
                          const char* name) __asm__("cotter_PrintNamedStackFrame");
// PrintNamedStackFrame with NoNameMarker: lists the caller's frame under "Stack Frame ".
void PrintStackFrame(uint32_t parameterCount, uint32_t localCount,
                     uint32_t savedRegisterCount) __asm__("cotter_PrintStackFrame");
// The name that lists no name and the frame one level further up: the byte 1.
extern const char NoNameMarker[2] __asm__("NoNameMarker");

#ifdef __cplusplus
}
#endif
