// The process: its command line and its end.
#include "platform/windows/system.hpp"

namespace platform {

char* GetCommandLineA() {
  return ::GetCommandLineA();
}

void ExitProcess(std::uint32_t exitCode) {
  ::ExitProcess(exitCode);
}

}  // namespace platform
