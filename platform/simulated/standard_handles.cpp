// The standard handles of the simulated process, what each leads to, and the console
// modes.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {

// A standard handle keeps its value whatever it leads to; the stream settings in the process state
// decide that anew at each call. IsConsole combines handle and stream, ConsoleModeOf uses it to
// find the mode that belongs to a handle, and GetConsoleMode turns a null from there into an
// error.
void SetStandardOutput(Stream stream) {
  Process().standardOutput = stream;
}

void SetStandardInput(Stream stream) {
  Process().standardInput = stream;
}

Stream StandardOutput() {
  return Process().standardOutput;
}

Stream StandardInput() {
  return Process().standardInput;
}

bool IsConsole(platform::Handle handle) {
  const ProcessState& process = Process();
  // Standard error has no stream setting, so it counts as the console even when output is
  // redirected.
  return (handle == InputHandle && process.standardInput == Stream::Console) ||
         (handle == OutputHandle && process.standardOutput == Stream::Console) ||
         handle == ErrorHandle;
}

platform::Dword* ConsoleModeOf(platform::Handle handle) {
  ProcessState& process = Process();
  if (!IsConsole(handle)) {
    return nullptr;
  }
  // Output and error share one mode, and the pointer leads into the process state, so a write
  // through it changes both.
  return handle == InputHandle ? &process.inputMode : &process.outputMode;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

Handle GetStdHandle(Dword which) {
  // The signed cast keeps the record readable: 4294967285 is recorded as -11.
  simulated::Record({Operation::GetStdHandle, NO_HANDLE, {static_cast<std::int32_t>(which)}, {}});
  switch (which) {
    case STD_INPUT_HANDLE:
      return simulated::InputHandle;
    case STD_OUTPUT_HANDLE:
      return simulated::OutputHandle;
    case STD_ERROR_HANDLE:
      return simulated::ErrorHandle;
    default:
      simulated::SetLastError(ERROR_INVALID_HANDLE);
      return INVALID_HANDLE_VALUE;
  }
}

Bool GetConsoleMode(Handle console, Dword* mode) {
  simulated::Record({Operation::GetConsoleMode, console, {}, {}});
  const Dword* current = simulated::ConsoleModeOf(console);
  if (current == nullptr) {
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *mode = *current;
  return 1;
}

}  // namespace cotter::platform
