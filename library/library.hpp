// The console support library: every routine that a program may call.
//
// Texts are NUL-terminated byte strings in the console's code page; lengths count
// bytes without the terminator. Console output goes to standard output, one write
// per call; the standard handles are fetched on the first console call.
#pragma once

#include <cstdint>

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

// Takes at most one key press without waiting; after one, drops all other pending
// input. On redirected input a key press is the next byte, if one is there, and
// nothing else is dropped.
KeyPoll PollKey();
// Waits for a key press, polling every 10 ms: its character and scan code. At the
// end of redirected input: character 0 and scan code 0.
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

void SleepMilliseconds(std::uint32_t milliseconds);
// Local time of day in milliseconds since midnight, 0 to 86399999.
std::uint32_t MillisecondsOfDay();
// The local date and time in 100-nanosecond intervals since 1601-01-01.
void LocalTimeStamp(std::uint64_t& destination);
