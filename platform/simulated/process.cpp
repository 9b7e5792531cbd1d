#include "platform/simulated/process.hpp"

namespace platform::simulated {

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

}  // namespace platform::simulated
