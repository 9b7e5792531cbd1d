// The last-error value of the calling thread, in Win32 codes, as the layer sets it.
#pragma once

#include "platform/platform.hpp"

namespace cotter::platform::posix {

void SetLastError(Dword code);

// Sets the last error from errno, mapped to the Win32 code of the same failure.
void SetLastErrorFromErrno();

// Sets the last error from errno after an operation on a terminal's input failed. A
// terminal that has hung up fails them with EIO: its input has ended (ERROR_HANDLE_EOF).
void SetLastErrorOfTerminalInput();

Dword ErrorCodeOf(int errnoValue);

}  // namespace cotter::platform::posix
