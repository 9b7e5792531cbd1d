// key-viewer: the character and the scan code of every key pressed, until Escape.
//
// GetKeyChar waits for a key and gives two codes: the character that the key types
// (0 for keys that type none, such as the arrows and F1 to F12) and its scan code, the
// number of the key on the keyboard. Letters, digits and the rest have both; the
// header names the scan codes of the keys that are told by it alone (ScanUp, ScanF1 …).
//
// Escape ends the program. A console may give it with character 0x1B or with none, so
// its scan code is what tells it. When standard input is a file or a pipe, each byte
// is a key with scan code 0, and the end of the input ends the program too.
#include <cotter/cotter.hpp>
#include <cstdint>

namespace {

struct KeyName {
  std::uint8_t scanCode;
  const char* name;
};

constexpr KeyName KeyNames[] = {
    {ScanBackspace, "Backspace"},
    {ScanTab, "Tab"},
    {ScanEnter, "Enter"},
    {ScanF1, "F1"},
    {ScanF2, "F2"},
    {ScanF3, "F3"},
    {ScanF4, "F4"},
    {ScanF5, "F5"},
    {ScanF6, "F6"},
    {ScanF7, "F7"},
    {ScanF8, "F8"},
    {ScanF9, "F9"},
    {ScanF10, "F10"},
    {ScanF11, "F11"},
    {ScanF12, "F12"},
    {ScanHome, "Home"},
    {ScanUp, "Up"},
    {ScanPageUp, "Page Up"},
    {ScanLeft, "Left"},
    {ScanRight, "Right"},
    {ScanEnd, "End"},
    {ScanDown, "Down"},
    {ScanPageDown, "Page Down"},
    {ScanInsert, "Insert"},
    {ScanDelete, "Delete"},
};

// The key's name, or nullptr for a scan code that the table does not hold.
const char* NameOf(std::uint8_t scanCode) {
  for (const KeyName& key : KeyNames) {
    if (key.scanCode == scanCode) {
      return key.name;
    }
  }
  return nullptr;
}

// One line: the character in hexadecimal, and as itself when it is printable; the
// scan code in hexadecimal, and the key's name when the table has it.
void ShowKey(KeyChar key) {
  PutText("character ");
  PutHexSized(key.character, 1);
  if (key.character >= ' ' && key.character <= '~') {
    PutText(" '");
    PutChar(key.character);
    PutText("'  ");
  } else {
    PutText("      ");
  }
  PutText("scan code ");
  PutHexSized(key.scanCode, 1);
  if (const char* name = NameOf(key.scanCode)) {
    PutText("  ");
    PutText(name);
  }
  PutNewLine();
}

}  // namespace

void EntryRoutine() {
  PutText("Press keys to see their codes; Escape ends.");
  PutNewLine();
  for (;;) {
    const KeyChar key = GetKeyChar();
    if (IsEndOfInput()) {
      PutText("The input has ended.");
      break;
    }
    if (key.scanCode == ScanEscape || key.character == 0x1B) {
      PutText("Escape: goodbye.");
      break;
    }
    ShowKey(key);
  }
  PutNewLine();
}
