// The VT sequences that drive a terminal's screen, composed into a caller's buffer.
// Pure: no system calls, so that tests can check every byte.
#pragma once

#include "platform/platform.hpp"

namespace cotter::platform::posix {

// Room for the longest sequence below.
inline constexpr Dword LongestSequence = 16;

inline constexpr char SaveCursor[] =
    "\x1B"
    "7";
inline constexpr char RestoreCursor[] =
    "\x1B"
    "8";
// Erases from the top of the screen through the cursor's cell, in the background colour
// in force.
inline constexpr char EraseToCursor[] = "\x1B[1J";

// The attribute that a console starts with: light grey on black. It is drawn in the
// terminal's own colours.
inline constexpr Word DefaultAttribute = 0x07;

// Each appends its sequence at target and returns the count of bytes appended.
// The cursor to a row and column counted from 0; the top-left cell in the short form.
Dword AppendCursorPosition(char* target, Dword row, Dword column);
// The colours of a console attribute word: bits 0-3 the foreground (blue 1, green 2,
// red 4, intensity 8), bits 4-7 the background. The higher flags are not drawn.
Dword AppendAttribute(char* target, Word attribute);

}  // namespace cotter::platform::posix
