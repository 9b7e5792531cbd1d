// Message boxes: the one operation of USER32, in a file of its own so that a program
// that shows no box imports nothing but KERNEL32.
#include "platform/windows/system.hpp"

namespace cotter::platform {

std::int32_t MessageBoxA(Handle owner, const char* text, const char* caption, std::uint32_t type) {
  return ::MessageBoxA(reinterpret_cast<HWND>(windows::ToSystem(owner)), text, caption, type);
}

}  // namespace cotter::platform
