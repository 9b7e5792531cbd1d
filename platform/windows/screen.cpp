// The console screen buffer: its size and attribute, the cursor, cells written in place.
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::ToSystem;

Bool GetConsoleScreenBufferInfo(Handle output, ConsoleScreenBufferInfo* info) {
  // The system writes straight into the caller's record.
  return ::GetConsoleScreenBufferInfo(ToSystem(output),
                                      reinterpret_cast<CONSOLE_SCREEN_BUFFER_INFO*>(info));
}

Bool SetConsoleCursorPosition(Handle output, Coord position) {
  // X is the column and Y the row, both from 0 in the whole buffer, not in the visible window.
  return ::SetConsoleCursorPosition(ToSystem(output), ToSystem(position));
}

Bool SetConsoleTextAttribute(Handle output, Word attribute) {
  return ::SetConsoleTextAttribute(ToSystem(output), attribute);
}

Bool WriteConsoleOutputCharacterA(Handle output, const char* characters, Dword length, Coord at,
                                  Dword* written) {
  // Writes characters from the given cell on, running over into the next row, and leaves the
  // cells' colours and the cursor as they are.
  return ::WriteConsoleOutputCharacterA(ToSystem(output), characters, length, ToSystem(at),
                                        ToSystem(written));
}

Bool WriteConsoleOutputAttribute(Handle output, const Word* attributes, Dword length, Coord at,
                                 Dword* written) {
  // The counterpart for colours: length counts cells, one Word for each, and the characters stay.
  return ::WriteConsoleOutputAttribute(ToSystem(output), attributes, length, ToSystem(at),
                                       ToSystem(written));
}

}  // namespace cotter::platform
