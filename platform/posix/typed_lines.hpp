// Lines from bytes that a terminal gave while it was raw: what its line mode would have
// made of each byte, had it come while the terminal was in that mode. It makes no
// system call, so that tests can drive it without a terminal.
//
// A terminal in line mode ends a line at CR (unless it is set to drop CR) and at LF,
// ends the input with its end-of-file key at the start of a line, erases the last
// byte of the line with its erase key, and shows what is typed as it comes, a control
// byte as ^ and a letter where it is set to. Bytes typed while it was raw come with
// none of that done: their Enter is a CR, nothing was shown, nothing was edited.
#pragma once

#include <termios.h>

#include <cstdint>

#include "platform/platform.hpp"

namespace cotter::platform::posix {

struct LineRules {
  std::uint8_t endOfFile;  // the end-of-file key; 0 for none
  std::uint8_t erase;      // the erase key; 0 for none
  bool dropReturn;         // a CR is dropped, not a line end
  bool controlAsCaret;     // a control byte is shown as ^ and a letter
};

// The rules of the terminal's line mode under these settings.
LineRules LineRulesOf(const termios& settings);

enum class TypedByteKind : std::uint8_t {
  Append,     // the byte goes on the end of the line
  EraseLast,  // the last byte of the line goes
  Drop,       // the byte is taken and changes nothing
  LineEnd,    // the line ends with the byte
  InputEnd,   // the input ends: the line read gives nothing
};

// What the line mode does with a byte typed when the line held lineLength bytes, and
// what it shows of it on the terminal.
struct TypedByte {
  TypedByteKind kind;
  char shown[4];
  std::uint32_t shownLength;
};

TypedByte TakeTypedByte(const LineRules& rules, std::uint8_t byte, std::uint32_t lineLength);

}  // namespace cotter::platform::posix
