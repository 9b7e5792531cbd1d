// The set-up of a program on Linux, made by its main (program_start.cpp): the arguments
// kept for the command line. Nothing else is done at the start: what the process must
// change to behave as a Windows console program expects (the numbers of standard
// streams it was started without, the signals of failed writes, the terminal's
// restorers) is changed by the routine that first needs it.
#include "platform/posix/start_up.hpp"

namespace platform::posix {
namespace {

constinit int ArgumentCount = 0;
constinit char** Arguments = nullptr;

}  // namespace

void StartUp(int argumentCount, char** arguments) {
  ArgumentCount = argumentCount;
  Arguments = arguments;
}

int StartArgumentCount() {
  return ArgumentCount;
}

char** StartArguments() {
  return Arguments;
}

}  // namespace platform::posix
