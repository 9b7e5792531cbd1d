// The layer's model of the terminal's screen: the character and attribute of every
// cell, the cursor and the attribute of later output. A terminal cannot be asked
// what it shows, so the model is what cells are redrawn from.
//
// The model starts as a blank screen with the cursor in the top-left cell; output
// that went to the terminal before the process, or past the layer, is not in it.
#pragma once

#include "platform/platform.hpp"

namespace cotter::platform::posix {

// The largest screen that the model holds; a larger terminal is used as a buffer of
// this size.
inline constexpr Dword ModelColumns = 1024;
inline constexpr Dword ModelRows = 512;

// Cells written in place are held until the next operation that shows or waits: each
// such operation draws them first (a write to the terminal, a cursor move, a colour, a
// read, a sleep, a message box, the end of the process).
void DrawHeldCells();

// Keeps the model's cursor and cells in step with bytes that reach the terminal through
// its output: text, CR, LF, backspace and tab, with wrapping and scrolling, at the size
// that the last screen operation found (a resize shows from the next one on).
void TrackOutput(int descriptor, const char* bytes, Dword count);

}  // namespace cotter::platform::posix
