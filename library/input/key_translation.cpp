// TranslateKey: the scan codes and characters of keys held with Ctrl, Alt or Shift.
#include "library/internal.hpp"

namespace {

struct KeyTranslation {
  std::uint8_t virtualKey;
  std::uint8_t plainCode;  // neither Ctrl nor Alt held
  std::uint8_t ctrlCode;
  std::uint8_t altCode;
};

// Searched in this order, up to the row whose virtual key is 0.
constexpr KeyTranslation KeyTranslationTable[] = {
    {platform::VK_LEFT, 0x4B, 0x73, 0x4B},
    {platform::VK_RIGHT, 0x4D, 0x74, 0x4D},
    {platform::VK_UP, 0x48, 0x8D, 0x48},
    {platform::VK_DOWN, 0x50, 0x91, 0x50},
    {platform::VK_PRIOR, 0x49, 0x84, 0x49},
    {platform::VK_NEXT, 0x51, 0x76, 0x51},
    {platform::VK_HOME, 0x47, 0x77, 0x47},
    {platform::VK_END, 0x4F, 0x75, 0x4F},
    {platform::VK_INSERT, 0x52, 0x92, 0x52},
    {platform::VK_DELETE, 0x53, 0x93, 0x53},
    {platform::VK_ADD, 0x4E, 0x90, 0x4E},
    {platform::VK_SUBTRACT, 0x4A, 0x8E, 0x4A},
    {platform::VK_F11, 0x85, 0x85, 0x85},
    {platform::VK_F12, 0x86, 0x86, 0x86},
    {platform::VK_OEM_MINUS, 0x0C, 0x0C, 0x82},
    {platform::VK_OEM_PLUS, 0x0D, 0x0D, 0x83},
    {0, 0, 0, 0},
};

constexpr platform::Dword CtrlHeld = platform::LEFT_CTRL_PRESSED | platform::RIGHT_CTRL_PRESSED;
constexpr platform::Dword AltHeld = platform::LEFT_ALT_PRESSED | platform::RIGHT_ALT_PRESSED;
constexpr platform::Dword ShiftHeld = platform::SHIFT_PRESSED;

// What F1 to F10 add to their scan code, by the key that decides: Ctrl before Alt
// before Shift.
constexpr std::uint8_t FunctionKeyRaiseCtrl = 0x23;
constexpr std::uint8_t FunctionKeyRaiseAlt = 0x2D;
constexpr std::uint8_t FunctionKeyRaiseShift = 0x19;
// What Alt adds to the scan code of a digit key.
constexpr std::uint8_t DigitRaiseAlt = 0x76;

const KeyTranslation* RowOf(std::uint16_t virtualKeyCode) {
  const auto key = static_cast<std::uint8_t>(virtualKeyCode);
  for (const KeyTranslation* row = KeyTranslationTable; row->virtualKey != 0; ++row) {
    if (row->virtualKey == key) {
      return row;
    }
  }
  return nullptr;
}

}  // namespace

KeyPress cotter::TranslateKey(KeyPress key) {
  const platform::Dword state = key.controlKeyState;
  const bool ctrl = (state & CtrlHeld) != 0;
  const bool alt = (state & AltHeld) != 0;
  const bool shift = (state & ShiftHeld) != 0;
  if (const KeyTranslation* row = RowOf(key.virtualKeyCode)) {
    if (ctrl || alt) {
      key.scanCode = ctrl ? row->ctrlCode : row->altCode;
      key.character = 0;
    } else {
      key.scanCode = row->plainCode;
    }
  } else if (!ctrl && !alt && !shift) {
    // Unchanged.
  } else if (key.virtualKeyCode >= platform::VK_F1 && key.virtualKeyCode <= platform::VK_F10) {
    key.scanCode += ctrl ? FunctionKeyRaiseCtrl : alt ? FunctionKeyRaiseAlt : FunctionKeyRaiseShift;
  } else if (key.character >= '0' && key.character <= '9') {
    if (alt) {
      key.scanCode += DigitRaiseAlt;
      key.character = 0;
    }
  } else if (key.virtualKeyCode == platform::VK_TAB && shift) {
    key.character = 0;
  }
  return key;
}
