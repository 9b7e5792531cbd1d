// The start of a program on Linux: make the process behave as a Windows console
// program expects, then hand over to the entry routine.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/handles.hpp"
#include "platform/posix/start_up.hpp"

namespace platform::posix {
namespace {

constinit int ArgumentCount = 0;
constinit char** Arguments = nullptr;

// A standard stream that the process was started without has no handle, as on
// Windows. Its descriptor is taken by /dev/null all the same, so that a file
// opened later cannot take its number and receive what was meant for the stream.
void HoldClosedStandardStreams() {
  for (int descriptor = 0; descriptor < static_cast<int>(StandardRecordCount); ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", O_RDWR);
      StandardRecord(descriptor).descriptor = -1;
    }
  }
}

}  // namespace

void StartUp(int argumentCount, char** arguments) {
  ArgumentCount = argumentCount;
  Arguments = arguments;
  // A reader that went away, or a file that reached the process's file-size limit,
  // makes a write fail, as on Windows (or come back short), instead of ending the
  // process. Blocked rather than ignored: one call for both.
  sigset_t writeFailures;
  sigemptyset(&writeFailures);
  sigaddset(&writeFailures, SIGPIPE);
  sigaddset(&writeFailures, SIGXFSZ);
  ::sigprocmask(SIG_BLOCK, &writeFailures, nullptr);
  HoldClosedStandardStreams();
}

int StartArgumentCount() {
  return ArgumentCount;
}

char** StartArguments() {
  return Arguments;
}

}  // namespace platform::posix

int main(int argumentCount, char** arguments) {
  platform::posix::StartUp(argumentCount, arguments);
  EntryRoutine();
}
