// The standard handles, and whether one is a console.
#include "platform/windows/console_wake.hpp"
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::FromSystem;
using windows::ToSystem;

Handle GetStdHandle(Dword which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (which == STD_INPUT_HANDLE) {
    windows::WakeConsoleInput(handle);
  }
  return FromSystem(handle);
}

Bool GetConsoleMode(Handle console, Dword* mode) {
  return ::GetConsoleMode(ToSystem(console), ToSystem(mode));
}

}  // namespace cotter::platform
