// What the console's input on a terminal shares with the rest of the layer.
#pragma once

#include <termios.h>

namespace cotter::platform::posix {

// Takes what the controlling terminal on descriptor holds now into what the console's
// input has typed ahead, without waiting, when standard input is that terminal too;
// shown tells whether the terminal has shown those bytes already, and inputFlags are
// the input settings under which it took them in, whose changes of line ends are
// undone. For whatever takes the terminal over for a while (a message box): what was
// typed for the console before it, and after what answered it, stays the console's.
// False, taking nothing, when the console's input is another terminal or none.
bool SetAsideConsoleInput(int descriptor, bool shown, tcflag_t inputFlags = 0);

}  // namespace cotter::platform::posix
