// The simulated console: standard handles, modes and console output.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace simulated {

const std::string& ConsoleOutput() {
  return Process().consoleOutput;
}

const std::string& FileOutput() {
  return Process().fileOutput;
}

// Changes only where the handle leads. Text already collected for the console and for the file
// stays.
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

// Standard input and output count as console handles only while they are not redirected. The error
// handle has no stream setting and always counts.
bool IsConsole(platform::Handle handle) {
  const ProcessState& process = Process();
  return (handle == InputHandle && process.standardInput == Stream::Console) ||
         (handle == OutputHandle && process.standardOutput == Stream::Console) ||
         handle == ErrorHandle;
}

// Points into the process state, so SetConsoleMode writes through it. Output and error share one
// mode: setting it through either handle changes both.
platform::Dword* ConsoleModeOf(platform::Handle handle) {
  ProcessState& process = Process();
  if (!IsConsole(handle)) {
    return nullptr;
  }
  return handle == InputHandle ? &process.inputMode : &process.outputMode;
}

}  // namespace simulated

namespace platform {

using simulated::Operation;

Handle GetStdHandle(Dword which) {
  // Recorded as a signed number, so that 0xFFFFFFF5 appears in the log as -11.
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
  // On failure the caller's mode is left untouched.
  const Dword* current = simulated::ConsoleModeOf(console);
  if (current == nullptr) {
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *mode = *current;
  return 1;
}

Bool SetConsoleMode(Handle console, Dword mode) {
  simulated::Record({Operation::SetConsoleMode, console, {mode}, {}});
  Dword* current = simulated::ConsoleModeOf(console);
  if (current == nullptr) {
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *current = mode;
  return 1;
}

Bool WriteConsoleA(Handle output, const void* buffer, Dword count, Dword* written, void*) {
  // Copied before the handle is checked, so a call that fails is still logged with its bytes. The
  // buffer must hold count readable bytes even then.
  const std::string bytes(static_cast<const char*>(buffer), count);
  simulated::Record({Operation::WriteConsoleA, output, {count}, bytes});
  // IsConsole also accepts console input, so that handle has to be refused separately. Redirected
  // output fails here too; WriteFile is the call that reaches a file.
  if (output == simulated::InputHandle || !simulated::IsConsole(output)) {
    *written = 0;
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  simulated::WriteToScreen(bytes);
  *written = count;
  return 1;
}

}  // namespace platform
