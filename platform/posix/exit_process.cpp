// The end of the process.
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/posix/terminal.hpp"

namespace platform {

// The terminal is put back first: the end of the process skips what atexit holds.
void ExitProcess(std::uint32_t exitCode) {
  posix::ReleaseTerminal();
  ::_exit(static_cast<int>(exitCode));
}

}  // namespace platform
