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
