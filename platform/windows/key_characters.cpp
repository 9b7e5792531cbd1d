/*
 * Goes through console input records in place and gives key records without a character the one
 * found for their key in a short table.
 */
#include "platform/windows/key_characters.hpp"

namespace cotter::platform::windows {
namespace {

struct KeyCharacter {
  Word virtualKey;
  char character;
};

constexpr KeyCharacter ControlCharacterKeys[] = {
    {VK_ESCAPE, 0x1B},
    {VK_RETURN, 0x0D},
    {VK_TAB, 0x09},
    {VK_BACK, 0x08},
};

// With Ctrl or Alt these keys give other characters, or none, on Windows as well.
constexpr Dword CtrlOrAlt =
    LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED | LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

void FillIn(KeyEventRecord& key) {
  // A character that is already there stays, so a second pass over the same record changes
  // nothing.
  if (key.uChar.AsciiChar != 0 || (key.dwControlKeyState & CtrlOrAlt) != 0) {
    return;
  }
  for (const KeyCharacter& known : ControlCharacterKeys) {
    if (key.wVirtualKeyCode == known.virtualKey) {
      key.uChar.AsciiChar = known.character;
      return;
    }
  }
}

}  // namespace

void FillInKeyCharacters(InputRecord* records, Dword count) {
  for (Dword index = 0; index < count; ++index) {
    // Event is a union: in another kind of record these bytes belong to another member.
    if (records[index].EventType == KEY_EVENT) {
      FillIn(records[index].Event.KeyEvent);
    }
  }
}

}  // namespace cotter::platform::windows
