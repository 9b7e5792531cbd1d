/*
 * Keeps the shared state of the simulated process, resets it together with the other parts, and
 * ends the real process when ExitProcess is called.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/simulated/process.hpp"

namespace cotter::platform::simulated {

ProcessState& Process() {
  static ProcessState process;
  return process;
}

void Reset() {
  Process() = ProcessState{};
  ResetFiles();
  ResetConsoleInput();
  ResetScreen();
  ResetClock();
  ResetErrorTexts();
  ResetCommandLine();
  ResetMessageBoxes();
  ForgetCalls();
}

void WriteToScreen(const std::string& bytes) {
  Process().consoleOutput += bytes;
  PutOnScreen(bytes);
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

void ExitProcess(std::uint32_t exitCode) {
  simulated::Record(
      {simulated::Operation::ExitProcess, NO_HANDLE, {static_cast<std::int64_t>(exitCode)}, {}});
  // ExitProcess was recorded above, so it is the last call printed.
  for (const simulated::Call& call : simulated::Calls()) {
    std::fprintf(stderr, "%s\n", simulated::Describe(call).c_str());
  }
  // _Exit runs no destructors or exit handlers and need not flush streams, so the flush comes
  // first.
  std::fflush(stderr);
  std::_Exit(static_cast<int>(exitCode));
}

}  // namespace cotter::platform
