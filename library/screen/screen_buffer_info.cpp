// The one query of the screen buffer that ClearScreen, GetBufferSize and GetColors make.
#include "library/internal.hpp"

platform::ConsoleScreenBufferInfo QueryScreenBuffer() {
  if (ConsoleState.initialised == 0) {
    EnsureConsole();
  }
  platform::ConsoleScreenBufferInfo info{};
  if (platform::GetConsoleScreenBufferInfo(ConsoleState.outputHandle, &info) == 0) {
    // Standard output is no console: the record says so with its zeroes, whatever
    // the failed call left in it.
    info = {};
  }
  return info;
}
