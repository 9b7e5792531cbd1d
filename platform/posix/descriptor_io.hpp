// Whole transfers on a descriptor, as a synchronous Win32 handle makes them.
#pragma once

#include "platform/platform.hpp"

namespace platform::posix {

// Writes all count bytes, resuming after interruptions and partial writes. Reports
// in written how many reached the descriptor; on failure sets the last error.
bool WriteAll(int descriptor, const void* bytes, Dword count, Dword* written);

}  // namespace platform::posix
