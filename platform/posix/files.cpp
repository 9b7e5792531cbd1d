// Files and the other byte streams behind a handle.
#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/last_error.hpp"

namespace platform {

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  const posix::HandleRecord* record = posix::RecordOf(file);
  if (record == nullptr) {
    *written = 0;
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return posix::WriteAll(record->descriptor, buffer, count, written);
}

}  // namespace platform
