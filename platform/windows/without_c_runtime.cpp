// What a program without the C runtime takes in place of what the layer has from the
// runtime (c_runtime.cpp): standard output gathered by the library itself and written
// with WriteFile or WriteConsoleA, the end of the process straight through KERNEL32, and
// the memory routines that the compiler calls on its own for ordinary C code (an
// initialised local array, a copy of a large struct).
//
// Not in the archive: an object that such a program links before the archive, so that
// its definitions come first and keep the archive's own, which need the runtime, out.
// Built without the compiler's loop patterns, which would turn each loop of the memory
// routines back into a call of the routine itself.
#include <cstddef>

#include "platform/windows/system.hpp"

namespace cotter::platform {

Bool HasRuntimeOutput() {
  return 0;
}

// Never called while HasRuntimeOutput is false; takes nothing.
Bool WriteRuntimeOutput(const void*, Dword, Dword* written) {
  *written = 0;
  return 0;
}

Bool FlushRuntimeOutput() {
  return 1;
}

void ExitProcess(std::uint32_t exitCode) {
  ::ExitProcess(exitCode);
}

}  // namespace cotter::platform

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  for (std::size_t at = 0; at < count; ++at) {
    to[at] = from[at];
  }
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  // A copy from the front takes each byte before anything overwrites it when the target
  // lies below the source; otherwise the copy starts at the back.
  if (to < from) {
    return memcpy(destination, source, count);
  }
  for (std::size_t at = count; at > 0; --at) {
    to[at - 1] = from[at - 1];
  }
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  for (std::size_t at = 0; at < count; ++at) {
    to[at] = static_cast<unsigned char>(value);
  }
  return destination;
}
}
