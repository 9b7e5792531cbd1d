// The end of the process.
#include <cstdlib>

#include "platform/platform.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/terminal.hpp"

namespace cotter::platform {

// As a C program ends on Linux: what the C library holds for its streams (the library's
// output, and a program's own printf beside it) is written, and its exit handlers run.
// Standard output goes first, in the colours it was written in; then the terminal is put
// back, so that what the other streams and the exit handlers write arrives on it as it
// was before the program.
void ExitProcess(std::uint32_t exitCode) {
  posix::DrawHeldCells();
  FlushRuntimeOutput();
  posix::ReleaseTerminal();
  std::exit(static_cast<int>(exitCode));
}

}  // namespace cotter::platform
