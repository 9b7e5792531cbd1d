/*
 * Composes cursor and colour sequences byte by byte in a caller's buffer. Each function writes
 * from the pointer it is given and returns the bytes written, so its caller adds the result to its
 * own offset before appending more. No terminating zero is written, so the returned length alone
 * marks the end.
 */
#include "platform/posix/vt_sequences.hpp"

namespace cotter::platform::posix {
namespace {

// A console colour names its bits blue, green, red; a terminal colour number counts
// red 1, green 2, blue 4.
constexpr std::uint8_t TerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr Dword NormalForeground = 30;
constexpr Dword BrightForeground = 90;
constexpr Dword NormalBackground = 40;
constexpr Dword BrightBackground = 100;
constexpr Word IntensityBit = 0x08;

// Digits come out lowest first, so they are gathered and then reversed: 120 is gathered as 0, 2,
// 1. The do loop gives value 0 its one digit.
Dword AppendDecimal(char* target, Dword value) {
  char digits[10];
  Dword count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (Dword index = 0; index < count; ++index) {
    target[index] = digits[count - 1 - index];
  }
  return count;
}

Dword AppendColour(char* target, Word colour, Dword normal, Dword bright) {
  const Dword base = (colour & IntensityBit) != 0 ? bright : normal;
  // For colour 0x0C the base is bright, 90, and 4 maps to 1, giving 91.
  return AppendDecimal(target, base + TerminalColour[colour & 0x07]);
}

}  // namespace

Dword AppendCursorPosition(char* target, Dword row, Dword column) {
  Dword length = 0;
  target[length++] = '\x1B';
  target[length++] = '[';
  if (row == 0 && column == 0) {
    target[length++] = 'H';
    return length;
  }
  // The terminal counts from 1: row 4, column 9 is written as 5;10.
  length += AppendDecimal(target + length, row + 1);
  target[length++] = ';';
  length += AppendDecimal(target + length, column + 1);
  target[length++] = 'H';
  return length;
}

Dword AppendAttribute(char* target, Word attribute) {
  Dword length = 0;
  target[length++] = '\x1B';
  target[length++] = '[';
  // The 0 clears earlier colours, so the default attribute needs nothing more; 0x1F gives 0;97;44.
  target[length++] = '0';
  if ((attribute & 0xFF) != DefaultAttribute) {
    target[length++] = ';';
    length += AppendColour(target + length, attribute & 0x0F, NormalForeground, BrightForeground);
    target[length++] = ';';
    length +=
        AppendColour(target + length, (attribute >> 4) & 0x0F, NormalBackground, BrightBackground);
  }
  target[length++] = 'm';
  return length;
}

}  // namespace cotter::platform::posix
