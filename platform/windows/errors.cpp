// The last-error value and the system's message texts.
#include "platform/windows/system.hpp"

namespace cotter::platform {

// Ask straight after the call that failed, since a later system call may replace the value.
Dword GetLastError() {
  return ::GetLastError();
}

Dword FormatMessageA(Dword flags, const void* source, Dword messageId, Dword languageId,
                     char* buffer, Dword size, void* arguments) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really the address of a pointer that receives
  // the text.
  return ::FormatMessageA(flags, source, messageId, languageId, buffer, size,
                          static_cast<va_list*>(arguments));
}

void* LocalFree(void* memory) {
  return ::LocalFree(memory);
}

}  // namespace cotter::platform
