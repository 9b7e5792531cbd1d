// Console output: what reaches the simulated console through WriteConsoleA.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {

const std::string& ConsoleOutput() {
  return Process().consoleOutput;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

Bool WriteConsoleA(Handle output, const void* buffer, Dword count, Dword* written, void*) {
  // Taken by count, so zero bytes inside the buffer are kept.
  const std::string bytes(static_cast<const char*>(buffer), count);
  simulated::Record({Operation::WriteConsoleA, output, {count}, bytes});
  // The input handle can be a console too, so it has to be ruled out separately. A refused write
  // is still in the log, with its bytes.
  if (output == simulated::InputHandle || !simulated::IsConsole(output)) {
    *written = 0;
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  simulated::WriteToScreen(bytes);
  *written = count;
  return 1;
}

}  // namespace cotter::platform
