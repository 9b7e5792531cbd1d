// Pipes: what one holds, without taking it.
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::ToSystem;

Bool PeekNamedPipe(Handle pipe, void* buffer, Dword size, Dword* read, Dword* totalAvailable,
                   Dword* leftThisMessage) {
  return ::PeekNamedPipe(ToSystem(pipe), buffer, size, ToSystem(read), ToSystem(totalAvailable),
                         ToSystem(leftThisMessage));
}

}  // namespace cotter::platform
