// Standard handles, console modes, console output and console input.
#include "platform/windows/system.hpp"

namespace platform {

using windows::FromSystem;
using windows::ToSystem;

// The system's handle comes back as the same number in the boundary's type, so a failure value
// stays recognisable to the caller.
Handle GetStdHandle(Dword which) {
  return FromSystem(::GetStdHandle(which));
}

// The system writes the mode straight into the caller's variable through the converted pointer. It
// fails for a handle that is no console, such as a redirected one.
Bool GetConsoleMode(Handle console, Dword* mode) {
  return ::GetConsoleMode(ToSystem(console), ToSystem(mode));
}

Bool SetConsoleMode(Handle console, Dword mode) {
  return ::SetConsoleMode(ToSystem(console), mode);
}

Bool WriteConsoleA(Handle output, const void* buffer, Dword count, Dword* written, void* reserved) {
  return ::WriteConsoleA(ToSystem(output), buffer, count, ToSystem(written), reserved);
}

Bool ReadConsoleA(Handle input, void* buffer, Dword count, Dword* read, void* control) {
  // The control block is a plain pointer at the boundary, and its system type is named only here.
  return ::ReadConsoleA(ToSystem(input), buffer, count, ToSystem(read),
                        static_cast<PCONSOLE_READCONSOLE_CONTROL>(control));
}

Bool PeekConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  // The records are filled in place, which holds only while InputRecord has the layout of
  // INPUT_RECORD, as record_checks.cpp asserts.
  return ::PeekConsoleInputA(ToSystem(input), reinterpret_cast<INPUT_RECORD*>(records), length,
                             ToSystem(read));
}

Bool ReadConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  return ::ReadConsoleInputA(ToSystem(input), reinterpret_cast<INPUT_RECORD*>(records), length,
                             ToSystem(read));
}

Bool FlushConsoleInputBuffer(Handle input) {
  return ::FlushConsoleInputBuffer(ToSystem(input));
}

}  // namespace platform
