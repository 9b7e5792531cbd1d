// Whole transfers on a descriptor, as a synchronous Win32 handle makes them.
//
// Both wait for the stream as a blocking descriptor would, also when it is set
// non-blocking: the flag belongs to the open stream and is shared by every process on
// it, so that an earlier program may have left it set. "Try again" is never taken for
// the end of the stream or for a failure.
#pragma once

#include <sys/types.h>

#include "platform/platform.hpp"

namespace cotter::platform::posix {

// One read of at most count bytes, what is there, resumed after interruptions: the
// count read, 0 at the end of the stream, or -1 with errno set.
ssize_t ReadUninterrupted(int descriptor, void* bytes, Dword count);

// Writes all count bytes, resuming after interruptions and partial writes: the count
// that reached the descriptor, short when a write failed, with errno set. Changes no
// state of the layer's, so that a signal handler may use it.
Dword WriteWhole(int descriptor, const void* bytes, Dword count);

// WriteWhole with its outcome as a handle's write gives it: the count in written (when
// not nullptr), false with the last error set when not all of it was written.
bool WriteAll(int descriptor, const void* bytes, Dword count, Dword* written);

// What the layer does before its first write that a stream could refuse with a signal: a
// reader that went away, or a file that reached the process's file-size limit, makes a
// write fail, as on Windows (or come back short), instead of ending the process.
void HoldWriteFailures();

}  // namespace cotter::platform::posix
