// Console output.
// Apart from the other operations, so that a program imports only what it calls.
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::ToSystem;

Bool WriteConsoleA(Handle output, const void* buffer, Dword count, Dword* written, void* reserved) {
  return ::WriteConsoleA(ToSystem(output), buffer, count, ToSystem(written), reserved);
}

}  // namespace cotter::platform
