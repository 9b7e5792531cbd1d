// The standard handles, and whether one is a console.
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::FromSystem;
using windows::ToSystem;

Handle GetStdHandle(Dword which) {
  return FromSystem(::GetStdHandle(which));
}

Bool GetConsoleMode(Handle console, Dword* mode) {
  return ::GetConsoleMode(ToSystem(console), ToSystem(mode));
}

}  // namespace cotter::platform
