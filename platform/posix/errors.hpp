// The last-error value of the calling thread, in Win32 codes, as the layer sets it.
#pragma once

#include "platform/platform.hpp"

namespace platform::posix {

void SetLastError(Dword code);

// Sets the last error from errno, mapped to the Win32 code of the same failure.
void SetLastErrorFromErrno();

Dword ErrorCodeOf(int errnoValue);

}  // namespace platform::posix
