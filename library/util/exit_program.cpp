// The end of a program of one's own, with the exit code it chooses.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// The largest exit status that every system passes on unchanged.
constexpr std::uint32_t HighestStatus = 255;

// A parent sees 8 bits of an exit code, and not the same 8 on every system: Linux keeps
// the low byte, so that 256 would be success, and Wine gives 1 for it. So a code that
// does not fit ends the process with the highest status, which is no success anywhere,
// and the same code gives the same status on every build.
std::uint32_t ExitStatusOf(std::uint32_t code) {
  return code <= HighestStatus ? code : HighestStatus;
}

}  // namespace

void ExitProgram(std::uint32_t code) {
  FlushOutput();
  platform::ExitProcess(ExitStatusOf(code));
}
