// Writes to the byte stream behind a handle: a file, a pipe or a terminal.
#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/handles.hpp"

namespace cotter::platform {

// Only a write of this routine or of the C library's stream (runtime_output.cpp) can
// raise the signals of a failed write: the others write to terminals.
Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  *written = 0;
  const posix::HandleRecord* record = posix::StreamRecordOf(file, GENERIC_WRITE);
  if (record == nullptr) {
    return 0;
  }
  posix::HoldWriteFailures();
  return posix::WriteAll(record->descriptor, buffer, count, written);
}

}  // namespace cotter::platform
