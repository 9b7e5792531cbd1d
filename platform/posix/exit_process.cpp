// The end of the process.
#include <cstdlib>

#include "platform/platform.hpp"
#include "platform/posix/terminal.hpp"

namespace platform {

// As a C program ends on Linux: what the C library holds for its streams (a
// program's own printf beside the library) is written, and its exit handlers run. The
// terminal is put back first, so that the text arrives on it as it was before the
// program.
void ExitProcess(std::uint32_t exitCode) {
  posix::ReleaseTerminal();
  std::exit(static_cast<int>(exitCode));
}

}  // namespace platform
