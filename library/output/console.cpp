// The console record's set-up and the one write of every output routine.
#include "library/internal.hpp"

void EnsureConsole() {
  ConsoleState.inputHandle = platform::GetStdHandle(platform::STD_INPUT_HANDLE);
  ConsoleState.outputHandle = platform::GetStdHandle(platform::STD_OUTPUT_HANDLE);
  // GetConsoleMode succeeds exactly on a console handle: that is how a redirected
  // stream is told from the console, once and for all.
  platform::Dword mode = 0;
  ConsoleState.outputIsConsole = platform::GetConsoleMode(ConsoleState.outputHandle, &mode) != 0;
  ConsoleState.inputIsConsole = platform::GetConsoleMode(ConsoleState.inputHandle, &mode) != 0;
  ConsoleState.initialised = 1;
}

namespace {

// The first write of a process sets the console up and then writes as every other
// does. Apart from PutBytes, so that the writes after it keep nothing for a set-up
// that has already run.
[[gnu::noinline]] void SetUpThenPut(const char* bytes, std::uint32_t count) {
  EnsureConsole();
  PutBytes(bytes, count);
}

}  // namespace

void PutBytes(const char* bytes, std::uint32_t count) {
  if (ConsoleState.initialised == 0) [[unlikely]] {
    SetUpThenPut(bytes, count);
    return;
  }
  if (ConsoleState.outputIsConsole) {
    platform::WriteConsoleA(ConsoleState.outputHandle, bytes, count, &ConsoleState.writeCount,
                            nullptr);
  } else {
    platform::WriteFile(ConsoleState.outputHandle, bytes, count, &ConsoleState.writeCount, nullptr);
  }
}
