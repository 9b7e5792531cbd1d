// The command line of the simulated process, as the tests set it.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

constexpr char FirstCommandLine[] = "program.exe";

std::string& CommandLine() {
  static std::string commandLine = FirstCommandLine;
  return commandLine;
}

}  // namespace

void ResetCommandLine() {
  CommandLine() = FirstCommandLine;
}

void SetCommandLine(const std::string& commandLine) {
  CommandLine() = commandLine;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

char* GetCommandLineA() {
  simulated::Record({simulated::Operation::GetCommandLineA, NO_HANDLE, {}, {}});
  return simulated::CommandLine().data();
}

}  // namespace cotter::platform
