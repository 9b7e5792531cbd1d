// Waking a Wine console to its terminal, once per process.
#pragma once

#include "platform/windows/system.hpp"

namespace cotter::platform::windows {

// Wine's console host takes its terminal's keys into the console only once its program
// has asked for input in a way that waits or peeks: before, a count of the input events
// stays 0 whatever is typed, and the terminal, still as the host found it, echoes the
// keys itself and makes each Enter an LF, so that lines typed before the first read
// arrive as one line with LFs in it and an Enter before the first key read is Ctrl+Enter.
// One wait of no time on the input, the first time the process fetches its input handle
// or counts its events, makes it take the terminal then, and every key from then on as
// it comes. A Windows console needs none of this and answers the wait at once; on a
// file or a pipe it asks nothing of anyone.
void WakeConsoleInput(HANDLE input);

}  // namespace cotter::platform::windows
