// Standard output is the C library's stdout stream: the library's output goes into it, so
// that it keeps its place among what the program writes with printf, puts, putchar,
// fwrite and the C++ streams that share stdout. The stream holds it as it holds theirs:
// a line at a time on a terminal, a block (4 KiB) at a time on a pipe or a file. The
// stream writes it out itself, when the library asks (before a wait), at exit, and on a
// signal that ends the process the layer writes out what the stream holds.
//
// One thing the stream does not do: wait. A descriptor that another program has left
// non-blocking refuses a write to a full pipe with EAGAIN, and the stream then drops what
// it could not write. So when standard output is found non-blocking, the library's bytes
// are written at once with the layer's own writes, which wait, after the stream's.
#include "platform/posix/runtime_output.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/terminal.hpp"

namespace platform {
namespace {

constinit bool Prepared = false;
constinit bool WriteThrough = false;
// A call of the layer on the stream is under way: the handlers leave the stream alone.
constinit volatile sig_atomic_t InStream = 0;

// Before the first byte goes into the stream.
void Prepare(int descriptor) {
  Prepared = true;
  posix::HoldWriteFailures();
  posix::InstallEndingHandlers();
  const int flags = ::fcntl(descriptor, F_GETFL);
  WriteThrough = flags != -1 && (flags & O_NONBLOCK) != 0;
}

}  // namespace

namespace posix {

// The fields are the C library's own (glibc's struct _IO_FILE, which its stdio.h
// declares and its putc_unlocked macro uses): the bytes held run from the write base to
// the write pointer.
void WriteHeldRuntimeOutput() {
  if (InStream != 0) {
    return;
  }
  const FILE* stream = stdout;
  const char* held = stream->_IO_write_base;
  if (held != nullptr && stream->_IO_write_ptr > held) {
    WriteWhole(stream->_fileno, held, static_cast<Dword>(stream->_IO_write_ptr - held));
  }
}

}  // namespace posix

Bool HasRuntimeOutput() {
  return 1;
}

Bool WriteRuntimeOutput(const void* buffer, Dword count, Dword* written) {
  *written = 0;
  posix::HandleRecord& record = posix::StandardRecord(1);
  if (record.descriptor < 0) {
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!Prepared) [[unlikely]] {
    Prepare(record.descriptor);
  }
  if (posix::IsTerminal(record)) {
    posix::TrackOutput(record.descriptor, static_cast<const char*>(buffer), count);
  }
  if (WriteThrough) {
    FlushRuntimeOutput();
    return posix::WriteAll(record.descriptor, buffer, count, written);
  }
  InStream = 1;
  const std::size_t taken = ::fwrite(buffer, 1, count, stdout);
  InStream = 0;
  *written = static_cast<Dword>(taken);
  if (taken != count) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  return 1;
}

Bool FlushRuntimeOutput() {
  InStream = 1;
  const int result = ::fflush(stdout);
  InStream = 0;
  if (result != 0) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  return 1;
}

}  // namespace platform
