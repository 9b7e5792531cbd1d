// The end of a program of one's own, with the exit code it chooses.
#include "library/internal.hpp"
#include "library/library.hpp"

void ExitProgram(std::uint32_t code) {
  FlushOutput();
  platform::ExitProcess(code);
}
