// TranslateKey: scan codes and characters by the keys held, the virtual-key code and
// control-key state unchanged.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using namespace cotter::platform;

constexpr Dword None = 0;
constexpr Dword Shift = SHIFT_PRESSED;
// Ctrl and Alt stand for the left-hand keys' bits alone. The right-hand keys have bits of their
// own, so the rows for them name RIGHT_CTRL_PRESSED and RIGHT_ALT_PRESSED in full and expect the
// same codes as the left.
constexpr Dword Ctrl = LEFT_CTRL_PRESSED;
constexpr Dword Alt = LEFT_ALT_PRESSED;

// One key press as it goes in and the two fields that may change. Rows are filled by position, and
// the neighbouring scan code and character have the same type, so a swapped pair would compile
// without an error.
struct TranslationCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it must be
  // unique among the rows and hold only letters, digits or underscores, as GoogleTest demands.
  const char* name;
  // A full Word rather than a byte, so that a row can set bits above the low 8: 0x0100 | VK_LEFT
  // is 0x0125, which must find the same row as 0x25.
  Word virtualKey;
  std::uint8_t scanCode;
  std::uint8_t character;
  Dword state;
  // Where the code is raised by a fixed amount, the sum is kept to 8 bits. Alt raises F1 from 0x3B
  // to 0x68, which is 0x2D more, so a scan code of 0xF0 gives 0x11D and ends as 0x1D. Alt with a
  // digit adds 0x76: 0x02 becomes 0x78, and 0x90 wraps to 0x06.
  std::uint8_t translatedScanCode;
  std::uint8_t translatedCharacter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TranslationCase. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const TranslationCase& key, std::ostream* out) {
  *out << key.name;
}

// Needs no console fixture: the test hands over a key by value and looks only at the key returned.
class TranslateKeyTest : public testing::TestWithParam<TranslationCase> {};

TEST_P(TranslateKeyTest, RecodesOnlyScanCodeAndCharacter) {
  const TranslationCase& key = GetParam();
  // The braces fill KeyPress in the order character, scan code, virtual key, state, which is not
  // the order of the table's columns. Character and scan code are both single bytes, so mixing
  // them up here would go unnoticed by the compiler.
  const KeyPress translated =
      TranslateKey({key.character, key.scanCode, key.virtualKey, key.state});
  EXPECT_EQ(translated.scanCode, key.translatedScanCode);
  // Held keys do not always clear the character: Ctrl turns Left's 'L' into 0, yet Alt with F5
  // keeps its 'x' and Ctrl with Tab keeps the tab.
  EXPECT_EQ(translated.character, key.translatedCharacter);
  // Compared whole, so an input of 0x0125 must come back as 0x0125, although only its low byte,
  // 0x25, picks the row.
  EXPECT_EQ(translated.virtualKeyCode, key.virtualKey);
  // Lock and enhanced-key bits have to come back too, even where they have no say in the codes, as
  // with F1 and its unchanged 0x3B.
  EXPECT_EQ(translated.controlKeyState, key.state);
}

// The arrows' character is 0 on a real console; 'L' shows where it is kept.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateKeyTest,
    testing::Values(TranslationCase{"Left", VK_LEFT, 0x4B, 'L', None, 0x4B, 'L'},
                    TranslationCase{"ShiftLeft", VK_LEFT, 0x4B, 'L', Shift, 0x4B, 'L'},
                    TranslationCase{"CtrlLeft", VK_LEFT, 0x4B, 'L', Ctrl, 0x73, 0},
                    TranslationCase{"RightCtrlLeft", VK_LEFT, 0x4B, 'L', RIGHT_CTRL_PRESSED, 0x73,
                                    0},
                    TranslationCase{"AltLeft", VK_LEFT, 0x4B, 'L', Alt, 0x4B, 0},
                    TranslationCase{"RightAltLeft", VK_LEFT, 0x4B, 'L', RIGHT_ALT_PRESSED, 0x4B, 0},
                    TranslationCase{"CtrlAltLeft", VK_LEFT, 0x4B, 'L', Ctrl | Alt, 0x73, 0},
                    TranslationCase{"Right", VK_RIGHT, 0x4D, 0, Ctrl, 0x74, 0},
                    TranslationCase{"CtrlUp", VK_UP, 0x48, 0, Ctrl, 0x8D, 0},
                    TranslationCase{"CtrlDown", VK_DOWN, 0x50, 0, Ctrl, 0x91, 0},
                    TranslationCase{"CtrlPageUp", VK_PRIOR, 0x49, 0, Ctrl, 0x84, 0},
                    TranslationCase{"CtrlPageDown", VK_NEXT, 0x51, 0, Ctrl, 0x76, 0},
                    TranslationCase{"CtrlHome", VK_HOME, 0x47, 0, Ctrl, 0x77, 0},
                    TranslationCase{"CtrlEnd", VK_END, 0x4F, 0, Ctrl, 0x75, 0},
                    TranslationCase{"CtrlInsert", VK_INSERT, 0x52, 0, Ctrl, 0x92, 0},
                    TranslationCase{"CtrlDelete", VK_DELETE, 0x53, 0, Ctrl, 0x93, 0},
                    TranslationCase{"CtrlAdd", VK_ADD, 0x4E, '+', Ctrl, 0x90, 0},
                    TranslationCase{"CtrlSubtract", VK_SUBTRACT, 0x4A, '-', Ctrl, 0x8E, 0},
                    // A key of the table gets its code even with no key held: Home sent by a
                    // terminal without a scan code.
                    TranslationCase{"HomeWithoutScanCode", VK_HOME, 0, 0, None, 0x47, 0},
                    TranslationCase{"F11", VK_F11, 0x57, 0, None, 0x85, 0},
                    TranslationCase{"ShiftF11", VK_F11, 0x57, 0, Shift, 0x85, 0},
                    TranslationCase{"CtrlF11", VK_F11, 0x57, 0, Ctrl, 0x85, 0},
                    TranslationCase{"AltF11", VK_F11, 0x57, 0, Alt, 0x85, 0},
                    TranslationCase{"F12", VK_F12, 0x58, 0, None, 0x86, 0},
                    TranslationCase{"CtrlAltF12", VK_F12, 0x58, 0, Ctrl | Alt, 0x86, 0},
                    TranslationCase{"Minus", VK_OEM_MINUS, 0x0C, '-', None, 0x0C, '-'},
                    TranslationCase{"CtrlMinus", VK_OEM_MINUS, 0x0C, '-', Ctrl, 0x0C, 0},
                    TranslationCase{"AltMinus", VK_OEM_MINUS, 0x0C, '-', Alt, 0x82, 0},
                    TranslationCase{"AltPlus", VK_OEM_PLUS, 0x0D, '=', Alt, 0x83, 0},
                    // The low 8 bits of the virtual-key code find the row.
                    TranslationCase{"LeftInTheLowByte", 0x0100 | VK_LEFT, 0x4B, 'L', Ctrl, 0x73, 0},
                    TranslationCase{"F1", VK_F1, 0x3B, 0, None, 0x3B, 0},
                    TranslationCase{"ShiftF1", VK_F1, 0x3B, 0, Shift, 0x54, 0},
                    TranslationCase{"CtrlF1", VK_F1, 0x3B, 0, Ctrl, 0x5E, 0},
                    TranslationCase{"AltF1", VK_F1, 0x3B, 0, Alt, 0x68, 0},
                    TranslationCase{"CtrlShiftF1", VK_F1, 0x3B, 0, Ctrl | Shift, 0x5E, 0},
                    TranslationCase{"AltShiftF1", VK_F1, 0x3B, 0, Alt | Shift, 0x68, 0},
                    TranslationCase{"ShiftF10", VK_F10, 0x44, 0, Shift, 0x5D, 0},
                    TranslationCase{"CtrlF10", VK_F10, 0x44, 0, Ctrl, 0x67, 0},
                    TranslationCase{"AltF10", VK_F10, 0x44, 0, Alt, 0x71, 0},
                    TranslationCase{"AltF5KeepsItsCharacter", VK_F1 + 4, 0x3F, 'x', Alt, 0x6C, 'x'},
                    TranslationCase{"FunctionKeyRaiseWraps", VK_F1, 0xF0, 0, Alt, 0x1D, 0},
                    // Lock keys and the enhanced-key flag are no keys held.
                    TranslationCase{"F1WithLocks", VK_F1, 0x3B, 0,
                                    NUMLOCK_ON | CAPSLOCK_ON | ENHANCED_KEY, 0x3B, 0},
                    TranslationCase{"AltOne", '1', 0x02, '1', Alt, 0x78, 0},
                    TranslationCase{"AltZero", '0', 0x0B, '0', Alt, 0x81, 0},
                    TranslationCase{"CtrlAltNine", '9', 0x0A, '9', Ctrl | Alt, 0x80, 0},
                    TranslationCase{"CtrlOne", '1', 0x02, '1', Ctrl, 0x02, '1'},
                    TranslationCase{"ShiftOne", '1', 0x02, '1', Shift, 0x02, '1'},
                    TranslationCase{"DigitRaiseWraps", '1', 0x90, '1', Alt, 0x06, 0},
                    TranslationCase{"ShiftTab", VK_TAB, 0x0F, '\t', Shift, 0x0F, 0},
                    TranslationCase{"Tab", VK_TAB, 0x0F, '\t', None, 0x0F, '\t'},
                    TranslationCase{"CtrlTab", VK_TAB, 0x0F, '\t', Ctrl, 0x0F, '\t'},
                    TranslationCase{"Letter", 'A', 0x1E, 'a', None, 0x1E, 'a'},
                    TranslationCase{"ShiftLetter", 'A', 0x1E, 'A', Shift, 0x1E, 'A'},
                    TranslationCase{"CtrlLetter", 'A', 0x1E, 0x01, Ctrl, 0x1E, 0x01},
                    TranslationCase{"AltLetter", 'A', 0x1E, 'a', Alt, 0x1E, 'a'},
                    // Virtual key 0 ends the table: it finds no row.
                    TranslationCase{"NoVirtualKey", 0, 0, 'x', None, 0, 'x'},
                    TranslationCase{"NoVirtualKeyWithCtrl", 0, 0, 'x', Ctrl, 0, 'x'}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

}  // namespace
