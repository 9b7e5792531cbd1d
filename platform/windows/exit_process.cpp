// The end of the process.
#include "platform/windows/system.hpp"

namespace platform {

void ExitProcess(std::uint32_t exitCode) {
  ::ExitProcess(exitCode);
}

}  // namespace platform
