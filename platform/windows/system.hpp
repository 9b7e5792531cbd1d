// The system headers and the conversions between their types and the boundary's.
// The boundary's declarations come first, so that the macros of the system headers
// cannot rewrite them.
#pragma once

#include "platform/platform.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace cotter::platform::windows {

inline HANDLE ToSystem(Handle handle) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

inline Handle FromSystem(HANDLE handle) {
  return Handle(reinterpret_cast<std::uintptr_t>(handle));
}

// DWORD is an unsigned long here, Dword an unsigned int: the same 32 bits.
inline DWORD* ToSystem(Dword* count) {
  return reinterpret_cast<DWORD*>(count);
}

inline COORD ToSystem(Coord position) {
  return COORD{position.X, position.Y};
}

}  // namespace cotter::platform::windows
