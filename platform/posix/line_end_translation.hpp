// Line ends as a terminal's input settings change them as the bytes arrive, and back.
// The settings of a terminal that is not raw (as a shell leaves it, and as a line read
// sets it) make a typed CR an LF (ICRNL), a typed LF a CR (INLCR), or drop a typed CR
// (IGNCR). What such a terminal still holds when it is set raw reads as it was changed,
// so an Enter typed before a key read would read as Ctrl+J. It makes no system call, so
// that tests can drive it without a terminal.
#pragma once

#include <termios.h>

#include <cstdint>

namespace cotter::platform::posix {

// Whether the input flags change a typed CR or LF.
bool TranslatesLineEnds(tcflag_t inputFlags);

// The byte that was typed, for a byte that the terminal took in under the input flags.
// Where a CR and an LF could both have given it, it was the CR: the Enter key, which a
// terminal sends as CR.
std::uint8_t ByteAsTyped(tcflag_t inputFlags, std::uint8_t byte);

}  // namespace cotter::platform::posix
