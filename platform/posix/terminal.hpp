// The terminal's settings as the console modes need them, and putting them back.
//
// A console echoes and edits a line while a line is read; a terminal does so as the
// bytes arrive. So the settings follow the kind of read: a line read gets the
// terminal's own line editing with echo as the mode asks; a character or key read
// gets raw input with no echo, and the terminal stays so until the next line read,
// so that keys typed between two polls are neither echoed nor edited. Whether the
// interrupt, quit and suspend keys raise signals follows the processed-input bit of
// the mode at once.
//
// The settings found before the first change are put back when the process ends,
// on every signal that ends it, and while the process is stopped.
#pragma once

#include <termios.h>

#include "platform/platform.hpp"

namespace cotter::platform::posix {

enum class TerminalUse : std::uint8_t { Untouched, Lines, Keys };

// A terminal's size in character cells.
struct TerminalSize {
  std::uint32_t columns;
  std::uint32_t rows;
};

// The size that a terminal is taken to have when it cannot be asked.
inline constexpr TerminalSize UsualTerminalSize{80, 24};

// The size of the terminal on descriptor, or UsualTerminalSize.
TerminalSize SizeOfTerminal(int descriptor);

// Raw input made from a terminal's settings: bytes one by one as they arrive, no echo,
// no line editing, no flow control, nothing translated (no line end changed or
// dropped); output flags as they were.
// With signals, the interrupt, quit and suspend keys raise their signals; without,
// they arrive as keys.
termios RawSettings(const termios& settings, bool signals);

// Sets the terminal on descriptor up for reads of this kind under the console mode.
// False when the terminal cannot be set, with the last error set. With before, gives
// the settings under which the terminal took in what it holds now: those in force
// before the call, for the terminal that the layer sets up; all flags clear where the
// call leaves the terminal as it is (no use yet, or another terminal).
bool PrepareTerminal(int descriptor, TerminalUse use, Dword mode, termios* before = nullptr);

// The console mode of the terminal's input changed: settings that follow the mode at
// once (signals) change now, if the layer has set the terminal up at all.
void FollowConsoleMode(int descriptor, Dword mode);

// True when echo is on for the line read under way.
bool TerminalEchoes(Dword mode);

// True when the terminal on descriptor is set to give bytes as they come, not lines: as
// the layer has set it for keys, or as the layer found it.
bool TerminalIsRaw(int descriptor);

// The settings of the terminal of standard input as the layer found them, before any
// change of its; once PrepareTerminal has set it up.
const termios& TerminalSettingsFound();

// The screen's drawing on descriptor changed the colours away from the terminal's own
// (changed) or back. The colours are put back with the settings, and set again with
// sequence, the SGR sequence of the attribute in force, after a stop.
void NoteColours(int descriptor, bool changed, const char* sequence, Dword length);

// What takes the terminal over for a while, as a message box does: settings and a
// screen of its own on descriptor. While it is shown, an end or a stop of the process
// puts its screen and the settings from before it back first, and a continuation sets
// it up and draws it again. leave and draw must be async-signal-safe.
struct TerminalOverlay {
  int descriptor;
  termios before;  // the settings to put back
  termios during;  // its own
  void (*leave)(int descriptor);
  void (*draw)(int descriptor, const void* context);
  const void* context;
};

// BeginOverlay is called before the overlay first changes the terminal; overlay must
// stay valid until EndOverlay, which puts its screen and the settings from before it
// back.
void BeginOverlay(const TerminalOverlay* overlay);
void EndOverlay();

// Puts the settings and colours from before the layer's first change back, if it
// changed them, and an overlay's screen and settings before that; asks nothing of the
// system when the layer never changed the terminal. Async-signal-safe.
void RestoreTerminal();

// RestoreTerminal for the end of the process: after it, nothing sets the terminal up
// again, whatever signal comes. Async-signal-safe.
void ReleaseTerminal();

// Sets the terminal up again as the layer had it, and an overlay shown then, after the
// process was continued; nothing once it is released. Async-signal-safe.
void ReapplyTerminal();

// Makes sure that, at exit and on the signals that end or stop the process, the output
// held is written and the terminal put back: the first change of the terminal calls it,
// and the first output that is held.
void InstallEndingHandlers();

// Makes sure that the terminal is put back while the process is stopped, and set up again
// when it goes on: the first change of the terminal calls it.
void InstallStopHandlers();

}  // namespace cotter::platform::posix
