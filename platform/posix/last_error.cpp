/*
 * Keeps one Win32 error code per thread and turns errno values into such codes through a table.
 * Reading the code does not clear it: it stays until a setter runs again on the same thread.
 */
#include "platform/posix/last_error.hpp"

#include <cerrno>

namespace platform::posix {
namespace {

// Constant initialisation spares each access a check for a dynamic initialiser.
thread_local constinit Dword LastError = ERROR_SUCCESS;

struct ErrnoMapping {
  int errnoValue;
  Dword code;
};

// Several errno values share a code, so the mapping cannot be reversed: EMFILE and ENFILE both
// give ERROR_TOO_MANY_OPEN_FILES.
constexpr ErrnoMapping ErrnoMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EIO, ERROR_WRITE_FAULT},
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION},  // a file that another handle holds locked
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EILSEQ, ERROR_INVALID_NAME},  // a name that the file system cannot hold
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
};

}  // namespace

void SetLastError(Dword code) {
  LastError = code;
}

Dword ErrorCodeOf(int errnoValue) {
  for (const ErrnoMapping& mapping : ErrnoMappings) {
    if (mapping.errnoValue == errnoValue) {
      return mapping.code;
    }
  }
  // Zero is not in the table either and would end here, so callers that can meet errno 0 must test
  // for it first.
  return ERROR_INVALID_PARAMETER;
}

// Call it straight after the failure, since a cleanup call such as close may overwrite errno.
void SetLastErrorFromErrno() {
  LastError = ErrorCodeOf(errno);
}

}  // namespace platform::posix

platform::Dword platform::GetLastError() {
  return posix::LastError;
}
