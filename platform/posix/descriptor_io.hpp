// Whole transfers on a descriptor, as a synchronous Win32 handle makes them.
#pragma once

#include <sys/types.h>

#include "platform/platform.hpp"

namespace platform::posix {

// One read of at most count bytes, what is there, resumed after interruptions: the
// count read, 0 at the end of the stream, or -1 with errno set.
ssize_t ReadUninterrupted(int descriptor, void* bytes, Dword count);

// Writes all count bytes, resuming after interruptions and partial writes. Reports
// in written how many reached the descriptor; on failure sets the last error.
bool WriteAll(int descriptor, const void* bytes, Dword count, Dword* written);

}  // namespace platform::posix
