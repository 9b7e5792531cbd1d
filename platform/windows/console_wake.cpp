// Apart from the rest of the console input, so that a program that only writes, which
// fetches its input handle all the same, takes in nothing else of it.
#include "platform/windows/console_wake.hpp"

namespace cotter::platform::windows {
namespace {

constinit bool InputAskedFor = false;

}  // namespace

void WakeConsoleInput(HANDLE input) {
  if (!InputAskedFor) {
    InputAskedFor = true;
    ::WaitForSingleObject(input, 0);
  }
}

}  // namespace cotter::platform::windows
