#include "platform/posix/descriptor_io.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/errors.hpp"

namespace cotter::platform::posix {
namespace {

constinit bool WriteFailuresHeld = false;

bool MustWait(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until the descriptor is ready for the transfer (POLLIN or POLLOUT), or has
// ended or failed: the transfer made next tells which.
void AwaitReady(int descriptor, short events) {
  pollfd waiting{descriptor, events, 0};
  while (::poll(&waiting, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

ssize_t ReadUninterrupted(int descriptor, void* bytes, Dword count) {
  for (;;) {
    const ssize_t result = ::read(descriptor, bytes, count);
    if (result >= 0 || (errno != EINTR && !MustWait(errno))) {
      return result;
    }
    if (errno != EINTR) {
      AwaitReady(descriptor, POLLIN);
    }
  }
}

Dword WriteWhole(int descriptor, const void* bytes, Dword count) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  Dword done = 0;
  while (done < count) {
    const ssize_t result = ::write(descriptor, next + done, count - done);
    if (result >= 0) {
      done += static_cast<Dword>(result);
    } else if (MustWait(errno)) {
      AwaitReady(descriptor, POLLOUT);
    } else if (errno != EINTR) {
      break;
    }
  }
  return done;
}

bool WriteAll(int descriptor, const void* bytes, Dword count, Dword* written) {
  const Dword done = WriteWhole(descriptor, bytes, count);
  if (done != count) {
    SetLastErrorFromErrno();
  }
  if (written != nullptr) {
    *written = done;
  }
  return done == count;
}

// Blocked rather than ignored: one call for both, made once.
void HoldWriteFailures() {
  if (WriteFailuresHeld) [[likely]] {
    return;
  }
  WriteFailuresHeld = true;
  sigset_t failures;
  sigemptyset(&failures);
  sigaddset(&failures, SIGPIPE);
  sigaddset(&failures, SIGXFSZ);
  ::sigprocmask(SIG_BLOCK, &failures, nullptr);
}

}  // namespace cotter::platform::posix
