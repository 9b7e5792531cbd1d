// Writes to the byte stream behind a handle: a file, a pipe or a terminal.
#include <signal.h>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/handles.hpp"

namespace platform {
namespace {

constinit bool WriteFailuresHeld = false;

// A reader that went away, or a file that reached the process's file-size limit, makes
// a write fail, as on Windows (or come back short), instead of ending the process.
// Blocked rather than ignored: one call for both. Only a write of this routine can
// raise them: the others write to terminals.
void HoldWriteFailures() {
  WriteFailuresHeld = true;
  sigset_t failures;
  sigemptyset(&failures);
  sigaddset(&failures, SIGPIPE);
  sigaddset(&failures, SIGXFSZ);
  ::sigprocmask(SIG_BLOCK, &failures, nullptr);
}

}  // namespace

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  *written = 0;
  const posix::HandleRecord* record = posix::StreamRecordOf(file, GENERIC_WRITE);
  if (record == nullptr) {
    return 0;
  }
  if (!WriteFailuresHeld) [[unlikely]] {
    HoldWriteFailures();
  }
  return posix::WriteAll(record->descriptor, buffer, count, written);
}

}  // namespace platform
