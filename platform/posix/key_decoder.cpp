#include "platform/posix/key_decoder.hpp"

#include <iterator>

namespace cotter::platform::posix {
namespace {

// Virtual-key codes of the keys that the boundary does not name, as Win32 numbers them.
constexpr Word VK_OEM_1 = 0xBA;       // ; :
constexpr Word VK_OEM_COMMA = 0xBC;   // , <
constexpr Word VK_OEM_PERIOD = 0xBE;  // . >
constexpr Word VK_OEM_2 = 0xBF;       // / ?
constexpr Word VK_OEM_3 = 0xC0;       // ` ~
constexpr Word VK_OEM_4 = 0xDB;       // [ {
constexpr Word VK_OEM_5 = 0xDC;       // \ |
constexpr Word VK_OEM_6 = 0xDD;       // ] }
constexpr Word VK_OEM_7 = 0xDE;       // ' "

constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint16_t LargestParameter = 9999;

// A key as the decoder gives it: the state holds what the key itself implies (Shift
// for a capital letter, Ctrl for a control byte); modifiers of a sequence add to it.
struct Key {
  Word virtualKey;
  std::uint8_t scanCode;
  std::uint8_t character;
  Dword state;
};

// ----- Single bytes --------------------------------------------------------------

// The scan codes of the letter keys a to z on a US keyboard.
constexpr std::uint8_t LetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                              0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                              0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The digit keys 0 to 9, and what each gives with Shift.
constexpr std::uint8_t DigitScanCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05,
                                             0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr char ShiftedDigits[10] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};

// The other keys that type a character: the character, the one with Shift, the key.
struct CharacterKey {
  char plain;
  char shifted;
  Word virtualKey;
  std::uint8_t scanCode;
};

constexpr CharacterKey PunctuationKeys[] = {
    {'-', '_', VK_OEM_MINUS, 0x0C},  {'=', '+', VK_OEM_PLUS, 0x0D}, {'[', '{', VK_OEM_4, 0x1A},
    {']', '}', VK_OEM_6, 0x1B},      {'\\', '|', VK_OEM_5, 0x2B},   {';', ':', VK_OEM_1, 0x27},
    {'\'', '"', VK_OEM_7, 0x28},     {'`', '~', VK_OEM_3, 0x29},    {',', '<', VK_OEM_COMMA, 0x33},
    {'.', '>', VK_OEM_PERIOD, 0x34}, {'/', '?', VK_OEM_2, 0x35},
};

// Control bytes that are keys of their own, not Ctrl with a letter.
struct ControlKey {
  std::uint8_t byte;
  Key key;
};

constexpr ControlKey ControlKeys[] = {
    {0x00, {VK_SPACE, 0x39, 0x00, LEFT_CTRL_PRESSED}},
    {0x08, {VK_BACK, 0x0E, 0x08, 0}},
    {0x09, {VK_TAB, 0x0F, 0x09, 0}},
    {0x0D, {VK_RETURN, 0x1C, 0x0D, 0}},
    {0x1B, {VK_ESCAPE, 0x01, 0x1B, 0}},
    {0x1C, {VK_OEM_5, 0x2B, 0x1C, LEFT_CTRL_PRESSED}},
    {0x1D, {VK_OEM_6, 0x1B, 0x1D, LEFT_CTRL_PRESSED}},
    {0x1E, {'6', 0x07, 0x1E, LEFT_CTRL_PRESSED | SHIFT_PRESSED}},
    {0x1F, {VK_OEM_MINUS, 0x0C, 0x1F, LEFT_CTRL_PRESSED | SHIFT_PRESSED}},
    {0x20, {VK_SPACE, 0x39, 0x20, 0}},
    {0x7F, {VK_BACK, 0x0E, 0x08, 0}},
};

struct ByteKeyTable {
  Key keys[128];
};

// The key of every byte below 128, gathered at compile time from the tables above.
constexpr ByteKeyTable BuildByteKeys() {
  ByteKeyTable table{};
  for (std::uint8_t letter = 0; letter < 26; ++letter) {
    const Word virtualKey = Word('A' + letter);
    const std::uint8_t scan = LetterScanCodes[letter];
    table.keys['a' + letter] = {virtualKey, scan, std::uint8_t('a' + letter), 0};
    table.keys['A' + letter] = {virtualKey, scan, std::uint8_t('A' + letter), SHIFT_PRESSED};
    table.keys[1 + letter] = {virtualKey, scan, std::uint8_t(1 + letter), LEFT_CTRL_PRESSED};
  }
  for (std::uint8_t digit = 0; digit < 10; ++digit) {
    const Word virtualKey = Word('0' + digit);
    const std::uint8_t scan = DigitScanCodes[digit];
    table.keys['0' + digit] = {virtualKey, scan, std::uint8_t('0' + digit), 0};
    table.keys[std::uint8_t(ShiftedDigits[digit])] = {
        virtualKey, scan, std::uint8_t(ShiftedDigits[digit]), SHIFT_PRESSED};
  }
  for (const CharacterKey& key : PunctuationKeys) {
    table.keys[std::uint8_t(key.plain)] = {key.virtualKey, key.scanCode, std::uint8_t(key.plain),
                                           0};
    table.keys[std::uint8_t(key.shifted)] = {key.virtualKey, key.scanCode,
                                             std::uint8_t(key.shifted), SHIFT_PRESSED};
  }
  for (const ControlKey& control : ControlKeys) {
    table.keys[control.byte] = control.key;
  }
  return table;
}

constexpr ByteKeyTable ByteKeys = BuildByteKeys();

// ----- Sequences -----------------------------------------------------------------

constexpr Key UpKey{VK_UP, 0x48, 0, 0};
constexpr Key DownKey{VK_DOWN, 0x50, 0, 0};
constexpr Key RightKey{VK_RIGHT, 0x4D, 0, 0};
constexpr Key LeftKey{VK_LEFT, 0x4B, 0, 0};
constexpr Key HomeKey{VK_HOME, 0x47, 0, 0};
constexpr Key EndKey{VK_END, 0x4F, 0, 0};
constexpr Key InsertKey{VK_INSERT, 0x52, 0, 0};
constexpr Key DeleteKey{VK_DELETE, 0x53, 0, 0};
constexpr Key PageUpKey{VK_PRIOR, 0x49, 0, 0};
constexpr Key PageDownKey{VK_NEXT, 0x51, 0, 0};
constexpr Key ShiftTabKey{VK_TAB, 0x0F, 0x09, SHIFT_PRESSED};

constexpr Key FunctionKey(std::uint8_t number) {
  // F1 to F10 have consecutive scan codes; F11 and F12 came later.
  const std::uint8_t scan =
      number <= 10 ? std::uint8_t(0x3A + number) : std::uint8_t(0x4C + number);
  return {Word(VK_F1 + number - 1), scan, 0, 0};
}

struct FinalKey {
  char final;
  Key key;
};

// Escape [ final, with an optional "1 ; modifier" before the final.
constexpr FinalKey ControlFinals[] = {
    {'A', UpKey},          {'B', DownKey},        {'C', RightKey},       {'D', LeftKey},
    {'H', HomeKey},        {'F', EndKey},         {'P', FunctionKey(1)}, {'Q', FunctionKey(2)},
    {'R', FunctionKey(3)}, {'S', FunctionKey(4)}, {'Z', ShiftTabKey},
};

// Escape O final, as terminals in application cursor mode send them.
constexpr FinalKey ShiftThreeFinals[] = {
    {'A', UpKey},          {'B', DownKey},        {'C', RightKey},       {'D', LeftKey},
    {'H', HomeKey},        {'F', EndKey},         {'P', FunctionKey(1)}, {'Q', FunctionKey(2)},
    {'R', FunctionKey(3)}, {'S', FunctionKey(4)},
};

// Escape [ n ~, by n; a key of virtual-key code 0 is no key.
constexpr Key TildeKeys[] = {
    {},
    HomeKey,
    InsertKey,
    DeleteKey,
    EndKey,
    PageUpKey,
    PageDownKey,
    HomeKey,
    EndKey,
    {},
    {},
    FunctionKey(1),
    FunctionKey(2),
    FunctionKey(3),
    FunctionKey(4),
    FunctionKey(5),
    {},
    FunctionKey(6),
    FunctionKey(7),
    FunctionKey(8),
    FunctionKey(9),
    FunctionKey(10),
    {},
    FunctionKey(11),
    FunctionKey(12),
};

// Escape [ [ A to E: F1 to F5 on the Linux console.
constexpr Key LinuxFunctionKeys[] = {FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4),
                                     FunctionKey(5)};

// The modifier parameter is 1 + a set of bits: Shift 1, Alt 2, Ctrl 4 (Meta 8 plays
// no part).
constexpr Dword ModifierStates[8] = {
    0,
    SHIFT_PRESSED,
    LEFT_ALT_PRESSED,
    LEFT_ALT_PRESSED | SHIFT_PRESSED,
    LEFT_CTRL_PRESSED,
    LEFT_CTRL_PRESSED | SHIFT_PRESSED,
    LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED,
    LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED | SHIFT_PRESSED,
};

Dword StateOfModifier(std::uint16_t modifier) {
  return modifier == 0 ? 0 : ModifierStates[(modifier - 1) % 8];
}

// ----- Steps -----------------------------------------------------------------------

bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

bool IsDigit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9';
}

void Emit(const Key& key, Dword extraState, KeyEventRecord& record) {
  record = KeyEventRecord{};
  record.bKeyDown = 1;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = key.virtualKey;
  record.wVirtualScanCode = key.scanCode;
  record.uChar.AsciiChar = static_cast<char>(key.character);
  record.dwControlKeyState = key.state | extraState;
}

// A byte typed by itself: its key, or for bytes from 128 on a character with no key.
Key KeyOfByte(std::uint8_t byte) {
  return byte < 128 ? ByteKeys.keys[byte] : Key{0, 0, byte, 0};
}

Dword AltState(const KeyDecoder& decoder) {
  return decoder.alt ? LEFT_ALT_PRESSED : 0;
}

// Ends the sequence; gives the key unless the sequence was flushed or is unknown.
bool Finish(KeyDecoder& decoder, const Key& key, Dword extraState, KeyEventRecord& record) {
  const bool gives = !decoder.silent && !decoder.unknown;
  decoder = IdleKeyDecoder;
  if (gives) {
    Emit(key, extraState, record);
  }
  return gives;
}

bool Drop(KeyDecoder& decoder) {
  decoder = IdleKeyDecoder;
  return false;
}

void StartSequence(KeyDecoder& decoder, DecoderStage stage) {
  decoder.stage = stage;
  decoder.parameterCount = 0;
  for (std::uint16_t& parameter : decoder.parameters) {
    parameter = 0;
  }
}

void AddDigit(KeyDecoder& decoder, std::uint8_t digit) {
  if (decoder.parameterCount == 0) {
    decoder.parameterCount = 1;
  }
  std::uint16_t& parameter = decoder.parameters[decoder.parameterCount - 1];
  const std::uint32_t grown = parameter * 10u + (digit - '0');
  parameter = grown > LargestParameter ? LargestParameter : std::uint16_t(grown);
}

void NextParameter(KeyDecoder& decoder) {
  if (decoder.parameterCount == 0) {
    decoder.parameterCount = 1;  // an empty first parameter
  }
  if (decoder.parameterCount == MaxParameters) {
    decoder.unknown = true;  // more parameters than any key has
    return;
  }
  ++decoder.parameterCount;
}

const Key* FindFinal(const FinalKey* table, std::size_t size, std::uint8_t final) {
  for (std::size_t index = 0; index < size; ++index) {
    if (std::uint8_t(table[index].final) == final) {
      return &table[index].key;
    }
  }
  return nullptr;
}

// A key that types a character, reported with its modifiers as "Escape [ 27 ; m ; code ~"
// (xterm's form for keys other than the cursor and function keys) or "Escape [ code ; m u".
// With Ctrl, a letter gives its control character, as it does when typed plainly.
bool FinishOtherKey(KeyDecoder& decoder, std::uint16_t code, std::uint16_t modifier,
                    KeyEventRecord& record) {
  if (code >= 128) {
    return Drop(decoder);
  }
  Key key = KeyOfByte(std::uint8_t(code));
  const Dword state = StateOfModifier(modifier) | AltState(decoder);
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  if (letter && (state & LEFT_CTRL_PRESSED) != 0) {
    key.character = std::uint8_t(code & 0x1F);
  }
  return Finish(decoder, key, state, record);
}

// Escape [ parameters final: a key, or nothing for an unknown sequence.
bool FinishControlSequence(KeyDecoder& decoder, std::uint8_t final, KeyEventRecord& record) {
  const std::uint8_t count = decoder.parameterCount;
  const std::uint16_t first = decoder.parameters[0];
  if (final == 'u' && count >= 1 && count <= 2) {
    return FinishOtherKey(decoder, first, decoder.parameters[1], record);
  }
  if (final == '~' && count == 3 && first == 27) {
    return FinishOtherKey(decoder, decoder.parameters[2], decoder.parameters[1], record);
  }
  if (count > 2) {
    return Drop(decoder);
  }
  const std::uint16_t modifier = count == 2 ? decoder.parameters[1] : 0;
  const Dword state = StateOfModifier(modifier) | AltState(decoder);
  if (final == '~') {
    const bool known =
        count >= 1 && first < std::size(TildeKeys) && TildeKeys[first].virtualKey != 0;
    return known ? Finish(decoder, TildeKeys[first], state, record) : Drop(decoder);
  }
  const Key* key = FindFinal(ControlFinals, std::size(ControlFinals), final);
  // A letter final takes no first parameter but 1, which only makes room for the modifier.
  if (key == nullptr || first > 1) {
    return Drop(decoder);
  }
  return Finish(decoder, *key, state, record);
}

bool DecodeGround(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& record) {
  if (byte == EscapeByte) {
    decoder = IdleKeyDecoder;
    decoder.stage = DecoderStage::Escape;
    return false;
  }
  Emit(KeyOfByte(byte), 0, record);
  return true;
}

bool DecodeAfterEscape(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& record) {
  switch (byte) {
    case '[':
      StartSequence(decoder, DecoderStage::ControlBody);
      return false;
    case 'O':
      StartSequence(decoder, DecoderStage::ShiftThree);
      return false;
    case '\t':  // the Linux console's Shift+Tab
      return Finish(decoder, ShiftTabKey, AltState(decoder), record);
    case EscapeByte:
      if (!decoder.alt) {
        decoder.alt = true;  // Escape, Escape: Alt with the key that follows
        return false;
      }
      {
        // A third Escape: Alt+Escape, and a new sequence begins.
        const bool gives = Finish(decoder, KeyOfByte(EscapeByte), LEFT_ALT_PRESSED, record);
        decoder.stage = DecoderStage::Escape;
        return gives;
      }
    default:
      return Finish(decoder, KeyOfByte(byte), LEFT_ALT_PRESSED, record);
  }
}

// A byte that cannot continue the sequence breaks it: what came before is dropped,
// and the byte is taken afresh.
bool Break(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& record) {
  decoder = IdleKeyDecoder;
  return DecodeGround(decoder, byte, record);
}

bool DecodeControlBody(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& record) {
  if (IsDigit(byte)) {
    AddDigit(decoder, byte);
  } else if (byte == ';') {
    NextParameter(decoder);
  } else if (byte == '[' && decoder.parameterCount == 0 && !decoder.unknown) {
    decoder.stage = DecoderStage::LinuxFunction;
  } else if (IsFinalByte(byte)) {
    return FinishControlSequence(decoder, byte, record);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    decoder.unknown = true;  // private markers, sub-parameters, intermediate bytes
  } else {
    return Break(decoder, byte, record);
  }
  return false;
}

bool DecodeShiftThree(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& record) {
  if (IsDigit(byte)) {
    AddDigit(decoder, byte);
    return false;
  }
  if (byte == ';') {
    NextParameter(decoder);
    return false;
  }
  if (!IsFinalByte(byte)) {
    return Break(decoder, byte, record);
  }
  const Key* key = FindFinal(ShiftThreeFinals, std::size(ShiftThreeFinals), byte);
  if (key == nullptr) {
    return Drop(decoder);
  }
  // Some terminals put the modifier alone after Escape O, others after "1 ;".
  const std::uint16_t modifier = decoder.parameters[decoder.parameterCount == 2 ? 1 : 0];
  const Dword state = StateOfModifier(modifier) | AltState(decoder);
  return Finish(decoder, *key, state, record);
}

bool DecodeLinuxFunction(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& record) {
  if (byte >= 'A' && byte <= 'E') {
    return Finish(decoder, LinuxFunctionKeys[byte - 'A'], AltState(decoder), record);
  }
  return IsFinalByte(byte) ? Drop(decoder) : Break(decoder, byte, record);
}

}  // namespace

bool DecodeByte(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& key) {
  switch (decoder.stage) {
    case DecoderStage::Ground:
      return DecodeGround(decoder, byte, key);
    case DecoderStage::Escape:
      return DecodeAfterEscape(decoder, byte, key);
    case DecoderStage::ControlBody:
      return DecodeControlBody(decoder, byte, key);
    case DecoderStage::ShiftThree:
      return DecodeShiftThree(decoder, byte, key);
    case DecoderStage::LinuxFunction:
      return DecodeLinuxFunction(decoder, byte, key);
  }
  return Drop(decoder);
}

bool DecodeQuiet(KeyDecoder& decoder, std::uint32_t quietMilliseconds, KeyEventRecord& key) {
  if (decoder.stage == DecoderStage::Ground || quietMilliseconds < EscapeWaitMilliseconds) {
    return false;
  }
  const bool introducerOnly = decoder.parameterCount == 0 && !decoder.unknown;
  switch (decoder.stage) {
    case DecoderStage::Escape:
      return Finish(decoder, KeyOfByte(EscapeByte), AltState(decoder), key);
    case DecoderStage::ControlBody:
      // What a person types as Alt and '[' is what a terminal begins a sequence with.
      return introducerOnly ? Finish(decoder, KeyOfByte('['), LEFT_ALT_PRESSED, key)
                            : Drop(decoder);
    case DecoderStage::ShiftThree:
      return introducerOnly ? Finish(decoder, KeyOfByte('O'), LEFT_ALT_PRESSED, key)
                            : Drop(decoder);
    default:
      return Drop(decoder);
  }
}

bool IsInSequence(const KeyDecoder& decoder) {
  return decoder.stage != DecoderStage::Ground;
}

void SilenceSequence(KeyDecoder& decoder) {
  decoder.silent = true;
}

std::size_t DecodeBurst(const std::uint8_t* bytes, std::size_t count, KeyEventRecord* keys,
                        std::size_t capacity) {
  KeyDecoder decoder = IdleKeyDecoder;
  std::size_t found = 0;
  KeyEventRecord key;
  const auto keep = [&] {
    if (found < capacity) {
      keys[found] = key;
    }
    ++found;
  };
  for (std::size_t index = 0; index < count; ++index) {
    if (DecodeByte(decoder, bytes[index], key)) {
      keep();
    }
  }
  if (DecodeQuiet(decoder, EscapeWaitMilliseconds, key)) {
    keep();
  }
  return found;
}

}  // namespace cotter::platform::posix
