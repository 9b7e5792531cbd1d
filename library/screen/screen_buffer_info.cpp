// The one query of the screen buffer that ClearScreen, GetBufferSize and GetColors make.
#include "library/internal.hpp"

platform::ConsoleScreenBufferInfo cotter::QueryScreenBuffer() {
  EnsureConsole();
  // On an output that is no console the query fails and leaves the record as it
  // was: zeroed, a buffer of no cells in attribute 0.
  platform::ConsoleScreenBufferInfo info{};
  platform::GetConsoleScreenBufferInfo(ConsoleState.outputHandle, &info);
  return info;
}
