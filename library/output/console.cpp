// The console record's set-up, and its input's when first read.
#include "library/internal.hpp"

void cotter::SetUpConsole() {
  ConsoleState.inputHandle = platform::GetStdHandle(platform::STD_INPUT_HANDLE);
  ConsoleState.outputHandle = platform::GetStdHandle(platform::STD_OUTPUT_HANDLE);
  // GetConsoleMode succeeds exactly on a console handle: that is how a redirected
  // stream is told from the console, once and for all.
  platform::Dword mode = 0;
  ConsoleState.outputIsConsole = platform::GetConsoleMode(ConsoleState.outputHandle, &mode) != 0;
  ConsoleState.outputJoinsRuntime = platform::HasRuntimeOutput() != 0;
  ConsoleState.initialised = 1;
}

void cotter::SetUpConsoleInput() {
  EnsureConsole();
  platform::Dword mode = 0;
  ConsoleState.inputIsConsole = platform::GetConsoleMode(ConsoleState.inputHandle, &mode) != 0;
  ConsoleState.inputKnown = 1;
}
