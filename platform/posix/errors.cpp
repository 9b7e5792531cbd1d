// The last error of the calling thread, in Win32 codes mapped from errno, and the texts
// of those codes in words of this layer's own, delivered as FormatMessageA delivers a
// system text. With FORMAT_MESSAGE_ALLOCATE_BUFFER the text is allocated here and
// LocalFree releases it.
#include "platform/posix/errors.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace cotter::platform::posix {
namespace {

thread_local constinit Dword LastError = ERROR_SUCCESS;

struct ErrnoMapping {
  int errnoValue;
  Dword code;
};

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
  return ERROR_INVALID_PARAMETER;
}

void SetLastErrorFromErrno() {
  LastError = ErrorCodeOf(errno);
}

void SetLastErrorOfTerminalInput() {
  LastError = errno == EIO ? ERROR_HANDLE_EOF : ErrorCodeOf(errno);
}

}  // namespace cotter::platform::posix

namespace cotter::platform {
namespace {

struct ErrorText {
  Dword code;
  const char* text;
};

// One line each, ending with CR LF as a system text does; none has an insertion
// sequence, so FORMAT_MESSAGE_IGNORE_INSERTS makes no difference to them.
constexpr ErrorText ErrorTexts[] = {
    {ERROR_SUCCESS, "No error occurred.\r\n"},
    {ERROR_FILE_NOT_FOUND, "There is no file of that name.\r\n"},
    {ERROR_PATH_NOT_FOUND, "A folder on the way to the file does not exist.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The process has too many files open.\r\n"},
    {ERROR_ACCESS_DENIED, "Permission for this use of the file was refused.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is not an open handle.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for the operation.\r\n"},
    {ERROR_WRITE_FAULT, "The device could not be written to.\r\n"},
    {ERROR_READ_FAULT, "The device could not be read from.\r\n"},
    {ERROR_SHARING_VIOLATION, "The file is already open under another handle.\r\n"},
    {ERROR_HANDLE_EOF, "The end of the input has been reached.\r\n"},
    {ERROR_NOT_SUPPORTED, "This operation is not available here.\r\n"},
    {ERROR_FILE_EXISTS, "A file of that name is already there.\r\n"},
    {ERROR_INVALID_PARAMETER, "An argument has a value that the operation cannot take.\r\n"},
    {ERROR_BROKEN_PIPE, "The other end of the pipe has gone away.\r\n"},
    {ERROR_DISK_FULL, "The disk has no space left.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small for the result.\r\n"},
    {ERROR_INVALID_NAME, "The name holds characters that a file name may not hold.\r\n"},
    {ERROR_DIR_NOT_EMPTY, "The folder still holds files.\r\n"},
    {ERROR_ALREADY_EXISTS, "Something of that name was already there.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long.\r\n"},
    {ERROR_NO_DATA, "The pipe is being closed.\r\n"},
    {ERROR_PIPE_NOT_CONNECTED, "No process is at the other end of the pipe.\r\n"},
    {ERROR_MR_MID_NOT_FOUND, "No text is known for that message number.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "There is no window or terminal to show it on.\r\n"},
};

// What this layer can deliver: a text of its own, allocated or into the caller's buffer,
// taken as it stands. Other sources and line-width limits are not offered.
constexpr Dword OfferedFlags =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

const char* TextOf(Dword code) {
  for (const ErrorText& entry : ErrorTexts) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  return nullptr;
}

Dword Fail(Dword code) {
  posix::SetLastError(code);
  return 0;
}

}  // namespace

Dword GetLastError() {
  return posix::LastError;
}

// The language is not looked at: every text is in the one language there is.
Dword FormatMessageA(Dword flags, const void*, Dword messageId, Dword, char* buffer, Dword size,
                     void*) {
  const bool allocates = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
  if (allocates) {
    // Nothing is allocated on failure, and the caller is told so.
    *reinterpret_cast<char**>(buffer) = nullptr;
  }
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & ~OfferedFlags) != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const char* text = TextOf(messageId);
  if (text == nullptr) {
    return Fail(ERROR_MR_MID_NOT_FOUND);
  }
  const std::size_t length = std::strlen(text);
  char* destination = buffer;
  if (allocates) {
    // size is the least number of bytes to allocate.
    destination = static_cast<char*>(std::malloc(length + 1 > size ? length + 1 : size));
    if (destination == nullptr) {
      return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    *reinterpret_cast<char**>(buffer) = destination;
  } else if (length + 1 > size) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(destination, text, length + 1);
  return static_cast<Dword>(length);
}

// Memory from FormatMessageA; NULL on success, as LocalFree returns it.
void* LocalFree(void* memory) {
  std::free(memory);
  return nullptr;
}

}  // namespace cotter::platform
