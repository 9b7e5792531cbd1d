// Console input: the input mode, typed lines and input events.
#include "platform/windows/key_characters.hpp"
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::ToSystem;

Bool SetConsoleMode(Handle console, Dword mode) {
  return ::SetConsoleMode(ToSystem(console), mode);
}

Bool ReadConsoleA(Handle input, void* buffer, Dword count, Dword* read, void* control) {
  return ::ReadConsoleA(ToSystem(input), buffer, count, ToSystem(read),
                        static_cast<PCONSOLE_READCONSOLE_CONTROL>(control));
}

Bool PeekConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  const Bool peeked = ::PeekConsoleInputA(ToSystem(input), reinterpret_cast<INPUT_RECORD*>(records),
                                          length, ToSystem(read));
  windows::FillInKeyCharacters(records, peeked != 0 ? *read : 0);
  return peeked;
}

Bool ReadConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  const Bool taken = ::ReadConsoleInputA(ToSystem(input), reinterpret_cast<INPUT_RECORD*>(records),
                                         length, ToSystem(read));
  windows::FillInKeyCharacters(records, taken != 0 ? *read : 0);
  return taken;
}

Bool FlushConsoleInputBuffer(Handle input) {
  return ::FlushConsoleInputBuffer(ToSystem(input));
}

namespace {

constinit bool InputAskedFor = false;

}  // namespace

// Wine's console host takes its terminal's keys into the console only once its program
// has asked for input in a way that waits or peeks: before, a count stays 0 whatever is
// typed, and the terminal echoes the keys itself. One wait of no time on the input, at
// the first count of the process, is enough; from then on it takes every key as it
// comes. A Windows console needs none of this and answers the wait at once.
Bool GetNumberOfConsoleInputEvents(Handle input, Dword* count) {
  if (!InputAskedFor) {
    InputAskedFor = true;
    ::WaitForSingleObject(ToSystem(input), 0);
  }
  return ::GetNumberOfConsoleInputEvents(ToSystem(input), ToSystem(count));
}

Dword WaitForSingleObject(Handle object, Dword milliseconds) {
  return ::WaitForSingleObject(ToSystem(object), milliseconds);
}

}  // namespace cotter::platform
