// Writes to the byte stream behind a handle: a file, a pipe or a terminal.
#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/handles.hpp"

namespace platform {

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  *written = 0;
  const posix::HandleRecord* record = posix::StreamRecordOf(file, GENERIC_WRITE);
  if (record == nullptr) {
    return 0;
  }
  return posix::WriteAll(record->descriptor, buffer, count, written);
}

}  // namespace platform
