// The end of the process.
#include <unistd.h>

#include "platform/platform.hpp"

namespace platform {

void ExitProcess(std::uint32_t exitCode) {
  ::_exit(static_cast<int>(exitCode));
}

}  // namespace platform
