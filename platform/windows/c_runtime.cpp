// What the Windows layer takes from the C runtime (mingw-w64's), which a program on the
// library has unless it is built without one: standard output, and the end of the
// process.
//
// The library's output goes into the runtime's stdout stream, so that it keeps its place
// among what the program writes with printf, puts, putchar and fwrite. The stream holds
// it as it holds theirs, a block (4 KiB) at a time on a pipe or a file; on a console,
// where the stream holds nothing, each call's text goes to the console at once, after
// what the stream has. The stream writes it out itself at exit, the library has it written out
// before the program waits, and a crash or an abort has it written out before the
// process ends. The process ends through the runtime's exit, as a C program's does: its
// streams written out and its exit handlers run.
//
// In the archive, where a program with the runtime finds it. A program without one links
// without_c_runtime.cpp's object, whose definitions of these operations come first and
// keep this object out, as it must: it could not link without the runtime.
//
// The stream of a C program on Windows is in text mode: each line feed becomes CR LF on
// its way out. The library's bytes must arrive as they are, so a CR LF of theirs goes
// in as the line feed alone, and a line feed without a CR before it in the same write
// is written with the descriptor in binary mode for the moment.
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/windows/system.hpp"

namespace cotter::platform {
namespace {

constinit bool Prepared = false;
constinit LPTOP_LEVEL_EXCEPTION_FILTER EarlierFilter = nullptr;
// The console behind the runtime's stdout, or INVALID_HANDLE_VALUE when it is none.
constinit HANDLE StdoutConsole = INVALID_HANDLE_VALUE;

LONG WINAPI WriteOutBeforeTheCrash(EXCEPTION_POINTERS* exception) {
  ::fflush(stdout);
  return EarlierFilter != nullptr ? EarlierFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// abort raises SIGABRT, then ends the process without writing out the streams.
void WriteOutBeforeTheAbort(int) {
  ::fflush(stdout);
}

// Before the first byte goes into the stream. A handler of the program's own for SIGABRT
// is left in place.
void Prepare() {
  Prepared = true;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stdout)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0) {
    StdoutConsole = handle;
  }
  EarlierFilter = ::SetUnhandledExceptionFilter(WriteOutBeforeTheCrash);
  const auto previous = ::signal(SIGABRT, WriteOutBeforeTheAbort);
  if (previous != SIG_DFL && previous != SIG_ERR) {
    ::signal(SIGABRT, previous);
  }
}

bool HasLineFeed(const char* bytes, Dword count) {
  for (Dword at = 0; at < count; ++at) {
    if (bytes[at] == '\n') {
      return true;
    }
  }
  return false;
}

// Asked by setting binary mode, which gives the mode before, and setting that back: the
// stream holds its bytes apart from the descriptor, which sees none meanwhile.
bool InTextMode(int descriptor) {
  const int previous = ::_setmode(descriptor, _O_BINARY);
  if (previous == -1 || previous == _O_BINARY) {
    return false;
  }
  ::_setmode(descriptor, previous);
  return (previous & _O_TEXT) != 0;
}

bool Put(const char* bytes, Dword count) {
  return count == 0 || ::fwrite(bytes, 1, count, stdout) == count;
}

bool PutLoneLineFeed(int descriptor) {
  if (::fflush(stdout) != 0) {
    return false;
  }
  const int previous = ::_setmode(descriptor, _O_BINARY);
  const bool put = ::fputc('\n', stdout) != EOF && ::fflush(stdout) == 0;
  ::_setmode(descriptor, previous);
  return put;
}

// The bytes through a stream in text mode: each piece up to a line feed, the CR before it
// left out, or the line feed alone in binary mode. taken receives the count of the bytes
// written when one fails.
bool PutThroughTextMode(int descriptor, const char* bytes, Dword count, Dword& taken) {
  Dword start = 0;
  for (Dword at = 0; at < count; ++at) {
    if (bytes[at] != '\n') {
      continue;
    }
    if (at > start && bytes[at - 1] == '\r') {
      // The line feed begins the next piece, and brings its CR back on the way out.
      if (!Put(bytes + start, at - 1 - start)) {
        return false;
      }
    } else if (!Put(bytes + start, at - start) || !PutLoneLineFeed(descriptor)) {
      return false;
    } else {
      taken = at + 1;
      start = at + 1;
      continue;
    }
    taken = at - 1;
    start = at;
  }
  if (!Put(bytes + start, count - start)) {
    return false;
  }
  taken = count;
  return true;
}

}  // namespace

Bool HasRuntimeOutput() {
  return 1;
}

Bool WriteRuntimeOutput(const void* buffer, Dword count, Dword* written) {
  if (!Prepared) {
    Prepare();
  }
  const char* bytes = static_cast<const char*>(buffer);
  if (StdoutConsole != INVALID_HANDLE_VALUE) {
    // On a console the runtime's stream writes each text at once, as the library does
    // there, but as a file's bytes, which a console shows otherwise than WriteConsoleA's
    // (Wine's passes an escape sequence on to its terminal): the stream is emptied first,
    // and the library's text goes to the console as a program without the runtime writes
    // it.
    ::fflush(stdout);
    DWORD done = 0;
    const BOOL whole = ::WriteConsoleA(StdoutConsole, bytes, count, &done, nullptr);
    *written = done;
    return whole;
  }
  const int descriptor = ::_fileno(stdout);
  Dword taken = 0;
  bool whole = true;
  if (HasLineFeed(bytes, count) && InTextMode(descriptor)) {
    whole = PutThroughTextMode(descriptor, bytes, count, taken);
  } else {
    whole = Put(bytes, count);
    taken = whole ? count : 0;
  }
  *written = taken;
  return whole ? 1 : 0;
}

Bool FlushRuntimeOutput() {
  return ::fflush(stdout) == 0 ? 1 : 0;
}

void ExitProcess(std::uint32_t exitCode) {
  ::exit(static_cast<int>(exitCode));
}

}  // namespace cotter::platform
