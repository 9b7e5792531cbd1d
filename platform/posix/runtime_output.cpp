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

namespace cotter::platform {
namespace {

// What the first write learnt of standard output, for the writes after it.
struct StreamState {
  bool prepared;
  bool usable;        // standard output is open
  bool onTerminal;    // its bytes are followed in the model of the screen
  bool writeThrough;  // it does not wait: the layer's own writes carry the library's bytes
  // None of those: the bytes go into the stream and nowhere else.
  bool plain;
  int descriptor;
};

constinit StreamState Stream{false, false, false, false, false, -1};

// A call of the layer on the stream is under way: the handlers leave the stream alone.
constinit volatile sig_atomic_t InStream = 0;

// Before the first byte goes into the stream.
void Prepare() {
  Stream.prepared = true;
  posix::HandleRecord& record = posix::StandardRecord(1);
  if (record.descriptor < 0) {
    return;
  }
  Stream.usable = true;
  Stream.descriptor = record.descriptor;
  Stream.onTerminal = posix::IsTerminal(record);
  posix::HoldWriteFailures();
  posix::InstallEndingHandlers();
  const int flags = ::fcntl(record.descriptor, F_GETFL);
  Stream.writeThrough = flags != -1 && (flags & O_NONBLOCK) != 0;
  Stream.plain = !Stream.onTerminal && !Stream.writeThrough;
}

// The room in the stream's buffer, where bytes may be put as the C library's own
// putc_unlocked puts a byte there, with the fields that its stdio.h gives for that
// (glibc's struct _IO_FILE): up to the write end. A stream held a line at a time, or not
// at all, keeps its write end at or below the write pointer, so that its write sees
// every byte.
std::size_t RoomInStream(const FILE* stream) {
  return stream->_IO_write_end > stream->_IO_write_ptr
             ? static_cast<std::size_t>(stream->_IO_write_end - stream->_IO_write_ptr)
             : 0;
}

// The bytes into the stream where they fit, otherwise through the stream's write.
std::size_t PutInStream(const void* buffer, std::size_t count) {
  FILE* const stream = stdout;
  if (count <= RoomInStream(stream)) {
    __builtin_memcpy(stream->_IO_write_ptr, buffer, count);
    stream->_IO_write_ptr += count;
    return count;
  }
  InStream = 1;
  const std::size_t taken = ::fwrite_unlocked(buffer, 1, count, stream);
  InStream = 0;
  return taken;
}

// Every write but a short text into a plain stream with room for it.
[[gnu::noinline]] Bool WriteRuntimeOutputOtherwise(const void* buffer, Dword count,
                                                   Dword* written) {
  *written = 0;
  if (!Stream.prepared) {
    Prepare();
  }
  if (!Stream.usable) {
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (Stream.onTerminal) {
    posix::DrawHeldCells();
    posix::TrackOutput(Stream.descriptor, static_cast<const char*>(buffer), count);
  }
  if (Stream.writeThrough) {
    FlushRuntimeOutput();
    return posix::WriteAll(Stream.descriptor, buffer, count, written);
  }
  const std::size_t taken = PutInStream(buffer, count);
  *written = static_cast<Dword>(taken);
  if (taken != count) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  return 1;
}

}  // namespace

namespace posix {

// The bytes held run from the stream's write base to its write pointer.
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

// Most writes are a number or a short text that goes into the buffer of a plain stream
// with room for it: a copy, which for so few bytes the compiler makes without a call.
constexpr Dword ShortText = 16;

Bool WriteRuntimeOutput(const void* buffer, Dword count, Dword* written) {
  FILE* const stream = stdout;
  if (Stream.plain && count <= ShortText && count <= RoomInStream(stream)) [[likely]] {
    __builtin_memcpy(stream->_IO_write_ptr, buffer, count);
    stream->_IO_write_ptr += count;
    *written = count;
    return 1;
  }
  return WriteRuntimeOutputOtherwise(buffer, count, written);
}

Bool FlushRuntimeOutput() {
  InStream = 1;
  const int result = ::fflush_unlocked(stdout);
  InStream = 0;
  if (result != 0) {
    posix::SetLastErrorFromErrno();
    return 0;
  }
  return 1;
}

}  // namespace cotter::platform
