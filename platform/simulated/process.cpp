/*
 * Keeps the one shared state of the simulated process, through which the console, file and error
 * calls work together, and returns every part to its first value on Reset.
 */
#include "platform/simulated/process.hpp"

namespace simulated {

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

void SetLastError(platform::Dword code) {
  Process().lastError = code;
}

}  // namespace simulated

platform::Dword platform::GetLastError() {
  simulated::Record({simulated::Operation::GetLastError, NO_HANDLE, {}, {}});
  // Reading the code does not clear it.
  return simulated::Process().lastError;
}
