// Console input: the input mode, typed lines and input events.
#include "platform/windows/console_wake.hpp"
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
  // The cast relies on record_checks.cpp, which holds InputRecord to the layout of INPUT_RECORD at
  // compile time.
  const Bool peeked = ::PeekConsoleInputA(ToSystem(input), reinterpret_cast<INPUT_RECORD*>(records),
                                          length, ToSystem(read));
  // After a failed call the count may not have been written, so 0 stands in for it and no record
  // is touched.
  windows::FillInKeyCharacters(records, peeked != 0 ? *read : 0);
  return peeked;
}

Bool ReadConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  const Bool taken = ::ReadConsoleInputA(ToSystem(input), reinterpret_cast<INPUT_RECORD*>(records),
                                         length, ToSystem(read));
  // The same filling as after a peek, so that a key looked at first and taken later carries the
  // same character both times.
  windows::FillInKeyCharacters(records, taken != 0 ? *read : 0);
  return taken;
}

Bool FlushConsoleInputBuffer(Handle input) {
  return ::FlushConsoleInputBuffer(ToSystem(input));
}

Bool GetNumberOfConsoleInputEvents(Handle input, Dword* count) {
  // Before the count, not after it: a Wine console that has not yet been asked for input would
  // answer 0. After the process's first wake this costs one test of a flag.
  windows::WakeConsoleInput(ToSystem(input));
  return ::GetNumberOfConsoleInputEvents(ToSystem(input), ToSystem(count));
}

Dword WaitForSingleObject(Handle object, Dword milliseconds) {
  return ::WaitForSingleObject(ToSystem(object), milliseconds);
}

}  // namespace cotter::platform
