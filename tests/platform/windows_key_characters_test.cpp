// The characters that the Windows layer fills in where the console's record has none.
#include <gtest/gtest.h>

#include "platform/windows/key_characters.hpp"

namespace {

using namespace cotter::platform;

InputRecord Key(Word virtualKey, char character, Dword state) {
  InputRecord record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.AsciiChar = character;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

struct FillInCase {
  const char* name;
  InputRecord record;
  char expected;
};

TEST(KeyCharacters, AreFilledInForTheFourControlCharacterKeysAlone) {
  const FillInCase cases[] = {
      {"Escape", Key(VK_ESCAPE, 0, 0), 0x1B},
      {"Enter", Key(VK_RETURN, 0, 0), 0x0D},
      {"Tab", Key(VK_TAB, 0, 0), 0x09},
      {"Backspace", Key(VK_BACK, 0, 0), 0x08},
      {"Shift+Escape", Key(VK_ESCAPE, 0, SHIFT_PRESSED | NUMLOCK_ON), 0x1B},
      {"Escape released",
       [] {
         InputRecord record = Key(VK_ESCAPE, 0, 0);
         record.Event.KeyEvent.bKeyDown = 0;
         return record;
       }(),
       0x1B},
      // Characters that the console gave stand.
      {"Ctrl+Enter", Key(VK_RETURN, 0x0A, LEFT_CTRL_PRESSED), 0x0A},
      {"Alt+Escape", Key(VK_ESCAPE, 0x1B, LEFT_ALT_PRESSED), 0x1B},
      // With Ctrl or Alt these keys type nothing on Windows either.
      {"Ctrl+Tab", Key(VK_TAB, 0, RIGHT_CTRL_PRESSED), 0},
      {"Alt+Backspace", Key(VK_BACK, 0, RIGHT_ALT_PRESSED), 0},
      // Other keys without a character keep none.
      {"Up", Key(VK_UP, 0, 0), 0},
      {"F1", Key(VK_F1, 0, 0), 0},
      {"Space", Key(VK_SPACE, 0, 0), 0},
  };
  for (const FillInCase& test : cases) {
    InputRecord record = test.record;
    windows::FillInKeyCharacters(&record, 1);
    EXPECT_EQ(record.Event.KeyEvent.uChar.AsciiChar, test.expected) << test.name;
    EXPECT_EQ(record.Event.KeyEvent.wVirtualKeyCode, test.record.Event.KeyEvent.wVirtualKeyCode);
  }
}

// Only the count records given are looked at, and only key records among them.
TEST(KeyCharacters, TouchOnlyTheKeyRecordsCounted) {
  InputRecord records[3] = {Key(VK_ESCAPE, 0, 0), {}, Key(VK_ESCAPE, 0, 0)};
  records[1].EventType = MOUSE_EVENT;
  records[1].Event.KeyEvent.wVirtualKeyCode = VK_ESCAPE;  // the bytes of another record
  windows::FillInKeyCharacters(records, 2);
  EXPECT_EQ(records[0].Event.KeyEvent.uChar.AsciiChar, 0x1B);
  EXPECT_EQ(records[1].Event.KeyEvent.uChar.AsciiChar, 0);
  EXPECT_EQ(records[2].Event.KeyEvent.uChar.AsciiChar, 0);
}

}  // namespace
