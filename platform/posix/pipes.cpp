// What a pipe holds, without taking it.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"

namespace cotter::platform {

// Only the counts: a pipe here cannot hand out its bytes and keep them, so a request
// for the bytes themselves fails with ERROR_NOT_SUPPORTED. On a file or a terminal
// the call fails as it does there too.
Bool PeekNamedPipe(Handle pipe, void* buffer, Dword size, Dword* read, Dword* totalAvailable,
                   Dword* leftThisMessage) {
  const posix::HandleRecord* record = posix::RecordOf(pipe);
  if (record == nullptr) {
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  struct stat status;
  if (::fstat(record->descriptor, &status) != 0) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  if ((!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) || (buffer != nullptr && size > 0)) {
    posix::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // Readable with nothing to read: the pipe has ended, whether its writer has gone
  // (POLLHUP) or a socket's peer has only shut it down for writing (no POLLHUP). The
  // look comes before the count, so that bytes arriving between the two are counted
  // rather than taken for the end.
  pollfd state{record->descriptor, POLLIN, 0};
  const bool readable = ::poll(&state, 1, 0) == 1;
  int available = 0;
  if (::ioctl(record->descriptor, FIONREAD, &available) != 0) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  if (available == 0 && readable) {
    posix::SetLastError(ERROR_BROKEN_PIPE);
    return 0;
  }
  if (read != nullptr) {
    *read = 0;
  }
  if (totalAvailable != nullptr) {
    *totalAvailable = static_cast<Dword>(available);
  }
  if (leftThisMessage != nullptr) {
    *leftThisMessage = 0;
  }
  return 1;
}

}  // namespace cotter::platform
