// Files and the other byte streams behind a handle.
#include <unistd.h>

#include <cerrno>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/last_error.hpp"

namespace platform {

namespace {

// The record of a handle that allows the transfer (GENERIC_READ, GENERIC_WRITE or, to
// close it, none), or nullptr with the last error set.
posix::HandleRecord* StreamRecordOf(Handle handle, Dword transfer) {
  posix::HandleRecord* record = posix::RecordOf(handle);
  if (record == nullptr) {
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((record->refusedAccess & transfer) != 0) {
    posix::SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return record;
}

}  // namespace

// One read, as a synchronous handle gives it: what is there, up to count bytes;
// 0 with success at the end of the stream.
Bool ReadFile(Handle file, void* buffer, Dword count, Dword* read, void*) {
  *read = 0;
  const posix::HandleRecord* record = StreamRecordOf(file, GENERIC_READ);
  if (record == nullptr) {
    return 0;
  }
  ssize_t result;
  do {
    result = ::read(record->descriptor, buffer, count);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  *read = static_cast<Dword>(result);
  return 1;
}

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  *written = 0;
  const posix::HandleRecord* record = StreamRecordOf(file, GENERIC_WRITE);
  if (record == nullptr) {
    return 0;
  }
  return posix::WriteAll(record->descriptor, buffer, count, written);
}

// The record is free again at once; so is its descriptor number.
Bool CloseHandle(Handle object) {
  posix::HandleRecord* record = StreamRecordOf(object, 0);
  if (record == nullptr) {
    return 0;
  }
  const int descriptor = record->descriptor;
  record->descriptor = -1;
  record->medium = posix::Medium::NotYetKnown;
  if (::close(descriptor) != 0 && errno != EINTR) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  return 1;
}

}  // namespace platform
