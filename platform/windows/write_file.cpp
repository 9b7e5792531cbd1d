// Bytes written to a file, a pipe or any other stream behind a handle.
// Apart from the other operations, so that a program imports only what it calls.
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::ToSystem;

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void* overlapped) {
  return ::WriteFile(ToSystem(file), buffer, count, ToSystem(written),
                     static_cast<OVERLAPPED*>(overlapped));
}

}  // namespace cotter::platform
