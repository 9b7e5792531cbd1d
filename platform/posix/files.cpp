// Files and the other byte streams behind a handle: opening files by name, with the
// meaning that Win32 gives CreateFileA, reading and closing.
//
// Share mode 0 is kept with advisory locks (flock), which hold per open file
// description: between two handles of one process as between processes. A handle of
// share mode 0 holds the lock alone; any other share mode holds it shared, so that it
// still keeps out a share-mode-0 handle and is kept out by one. Only regular files are
// locked: sharing means nothing to a device, and a lock on /dev/null or a terminal
// would keep every other program of ours from it.
//
// A named pipe (a FIFO) opens at once or not at all: with a process at its other end,
// or bytes left in it to read, it opens; without, the open fails with
// ERROR_PIPE_NOT_CONNECTED. Opening it never waits for a process to come. Windows,
// too, opens a pipe only where a process holds its other end; it says "file not
// found" there because a pipe's name lives no longer than that process's hold on it,
// but a FIFO's name stays in the file system, and the code for "no process is at the
// other end of the pipe" says what is the matter.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"

namespace cotter::platform {
namespace {

// Besides the control characters 1 to 31, the characters that Windows refuses in a
// file name. A name with one is refused before anything is looked up, as there.
constexpr char RefusedCharacters[] = "<>:\"|?*";
constexpr unsigned char FirstPrintable = 32;

constexpr mode_t NewFilePermissions = 0666;  // less the process's umask

bool HasRefusedCharacter(const char* name) {
  for (const char* place = name; *place != 0; ++place) {
    if (static_cast<unsigned char>(*place) < FirstPrintable ||
        std::strchr(RefusedCharacters, *place) != nullptr) {
      return true;
    }
  }
  return false;
}

// open() says ENOENT both for a missing file in an existing folder and for a missing
// folder; Windows tells the two apart.
Dword MissingNameError(const char* name) {
  const char* lastSlash = std::strrchr(name, '/');
  if (lastSlash == nullptr || lastSlash == name) {
    return ERROR_FILE_NOT_FOUND;  // in the current folder, or in the root
  }
  char folder[PATH_MAX];
  const auto length = static_cast<std::size_t>(lastSlash - name);
  if (length >= sizeof folder) {
    return ERROR_PATH_NOT_FOUND;
  }
  std::memcpy(folder, name, length);
  folder[length] = 0;
  struct stat status {};
  const bool folderExists = ::stat(folder, &status) == 0 && S_ISDIR(status.st_mode);
  return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

void SetErrorOfFailedOpen(const char* name) {
  if (errno == ENOENT) {
    posix::SetLastError(MissingNameError(name));
  } else if (errno == ENXIO) {
    // A named pipe opened for writing, without waiting, with nobody to read it.
    posix::SetLastError(ERROR_PIPE_NOT_CONNECTED);
  } else {
    posix::SetLastErrorFromErrno();
  }
}

int AccessFlagsOf(Dword access) {
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  if (reads && writes) {
    return O_RDWR;
  }
  return writes ? O_WRONLY : O_RDONLY;
}

int OpenRetrying(const char* name, int flags) {
  int descriptor;
  do {
    descriptor = ::open(name, flags, NewFilePermissions);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// The descriptor of the named file, never truncated: a file that another handle
// holds must come out of this whole. existed tells whether it was there before. The
// open does not wait (for a process at a named pipe's other end, say), and the
// descriptor is non-blocking until MakeBlocking makes it blocking.
int OpenDescriptor(const char* name, int accessFlags, Dword disposition, bool& existed) {
  const int flags = accessFlags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  existed = true;
  const int descriptor = OpenRetrying(name, flags);
  if (descriptor >= 0 || disposition != CREATE_ALWAYS || errno != ENOENT) {
    return descriptor;
  }
  existed = false;
  const int created = OpenRetrying(name, flags | O_CREAT | O_EXCL);
  if (created >= 0 || errno != EEXIST) {
    return created;
  }
  // Made by someone else meanwhile, or a link to a missing file: open or make what
  // the name leads to.
  return OpenRetrying(name, flags | O_CREAT);
}

// Whether a named pipe opened for reading has a process that holds it for writing,
// or still holds bytes. A copy of its first byte into a pipe of the layer's own tells,
// without taking it: the copy finds no byte and no writer (0), no byte yet from a
// writer (EAGAIN), or a byte. Where the copy cannot be made, the pipe is taken to
// have one.
bool HasWriterOrBytes(int descriptor) {
  int probe[2];
  if (::pipe2(probe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return true;
  }
  ssize_t copied;
  do {
    copied = ::tee(descriptor, probe[1], 1, SPLICE_F_NONBLOCK);
  } while (copied < 0 && errno == EINTR);
  ::close(probe[0]);
  ::close(probe[1]);
  return copied != 0;
}

bool MakeBlocking(int descriptor) {
  return ::fcntl(descriptor, F_SETFL, 0) == 0;
}

Handle Refuse(Dword code) {
  posix::SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

Handle RefuseAndClose(int descriptor) {
  const Dword code = posix::ErrorCodeOf(errno);
  ::close(descriptor);
  return Refuse(code);
}

}  // namespace

Handle CreateFileA(const char* name, Dword access, Dword shareMode, void*, Dword disposition, Dword,
                   Handle) {
  if (name == nullptr || *name == 0) {
    return Refuse(ERROR_PATH_NOT_FOUND);
  }
  if (HasRefusedCharacter(name)) {
    return Refuse(ERROR_INVALID_NAME);
  }
  if (disposition != CREATE_ALWAYS && disposition != OPEN_EXISTING) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  posix::HandleRecord* record = posix::FreeRecord();
  if (record == nullptr) {
    return Refuse(ERROR_TOO_MANY_OPEN_FILES);
  }

  posix::HoldStandardNumbers();
  bool existed = false;
  const int descriptor = OpenDescriptor(name, AccessFlagsOf(access), disposition, existed);
  if (descriptor < 0) {
    SetErrorOfFailedOpen(name);
    return INVALID_HANDLE_VALUE;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return RefuseAndClose(descriptor);
  }
  if (S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    return Refuse(ERROR_ACCESS_DENIED);
  }
  if (S_ISFIFO(status.st_mode) && (access & GENERIC_WRITE) == 0 && !HasWriterOrBytes(descriptor)) {
    ::close(descriptor);
    return Refuse(ERROR_PIPE_NOT_CONNECTED);
  }
  if (!MakeBlocking(descriptor)) {
    return RefuseAndClose(descriptor);
  }
  if (S_ISREG(status.st_mode)) {
    const int lock = (shareMode == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(descriptor, lock) != 0) {
      return RefuseAndClose(descriptor);  // EWOULDBLOCK: ERROR_SHARING_VIOLATION
    }
    // Emptied only now that the lock is held.
    if (disposition == CREATE_ALWAYS && ::ftruncate(descriptor, 0) != 0) {
      return RefuseAndClose(descriptor);
    }
  }

  record->descriptor = descriptor;
  record->medium = posix::Medium::NotYetKnown;
  record->consoleMode = 0;
  record->refusedAccess = (GENERIC_READ | GENERIC_WRITE) & ~access;
  // As Win32 does, even on success: whether CREATE_ALWAYS met an existing file.
  posix::SetLastError(disposition == CREATE_ALWAYS && existed ? ERROR_ALREADY_EXISTS
                                                              : ERROR_SUCCESS);
  return posix::HandleOf(*record);
}

// One read, as a synchronous handle gives it: what is there, up to count bytes;
// 0 with success at the end of the stream.
Bool ReadFile(Handle file, void* buffer, Dword count, Dword* read, void*) {
  *read = 0;
  const posix::HandleRecord* record = posix::StreamRecordOf(file, GENERIC_READ);
  if (record == nullptr) {
    return 0;
  }
  const ssize_t result = posix::ReadUninterrupted(record->descriptor, buffer, count);
  if (result < 0) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  *read = static_cast<Dword>(result);
  return 1;
}

// The record is free again at once; so is its descriptor number.
Bool CloseHandle(Handle object) {
  posix::HandleRecord* record = posix::StreamRecordOf(object, 0);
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

}  // namespace cotter::platform
