// The terminal-input decoder of the posix layer, driven with bytes and quiet time alone.
// The expected codes are those that a Windows console reports for the same keys on a
// US keyboard.
#include "platform/posix/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace cotter::platform;
using posix::DecodeByte;
using posix::DecodeQuiet;
using posix::EscapeWaitMilliseconds;
using posix::KeyDecoder;

// Bits of Pressed::state, which the tables join with |; 0 stands for a key without modifiers.
constexpr Dword Shift = SHIFT_PRESSED;
constexpr Dword Ctrl = LEFT_CTRL_PRESSED;
constexpr Dword Alt = LEFT_ALT_PRESSED;

// The parts of a key event that differ from key to key. Feed checks the constant ones, key down
// and repeat count, before it builds a Pressed.
struct Pressed {
  Word virtualKey;
  std::uint8_t scanCode;
  // 0 for keys that type nothing, such as the arrows, but also for Ctrl+Space, which its virtual
  // key tells apart.
  std::uint8_t character;
  Dword state;

  friend bool operator==(const Pressed&, const Pressed&) = default;
};

// The casts to int matter: a std::uint8_t would be written to the stream as a character, not as a
// hexadecimal number.
void PrintTo(const Pressed& key, std::ostream* out) {
  *out << std::hex << "{vk " << key.virtualKey << ", scan " << int(key.scanCode) << ", char "
       << int(key.character) << ", state " << key.state << "}";
}

Pressed PressedOf(const KeyEventRecord& record) {
  // AsciiChar may be a signed type, so the cast keeps a byte such as 0xE9 from becoming negative.
  return {record.wVirtualKeyCode, std::uint8_t(record.wVirtualScanCode),
          std::uint8_t(record.uChar.AsciiChar), record.dwControlKeyState};
}

// Feeds the bytes one after another; quiet after them when asked.
std::vector<Pressed> Feed(KeyDecoder& decoder, const std::string& bytes, bool quietAfter) {
  std::vector<Pressed> keys;
  KeyEventRecord record;
  for (const char byte : bytes) {
    // A byte completes at most one key, and the record is read only after a call that returned
    // true.
    if (DecodeByte(decoder, std::uint8_t(byte), record)) {
      EXPECT_EQ(record.bKeyDown, 1);
      EXPECT_EQ(record.wRepeatCount, 1);
      keys.push_back(PressedOf(record));
    }
  }
  // A quiet time equal to the wait already counts as over. It settles what the bytes left open: a
  // lone Escape becomes a key, and an unfinished sequence is dropped.
  if (quietAfter && DecodeQuiet(decoder, EscapeWaitMilliseconds, record)) {
    keys.push_back(PressedOf(record));
  }
  return keys;
}

// The keys of bytes that arrive together and are then followed by quiet.
std::vector<Pressed> Decode(const std::string& bytes) {
  // Each call starts from an idle decoder, so no case depends on the one before it.
  KeyDecoder decoder = posix::IdleKeyDecoder;
  std::vector<Pressed> keys = Feed(decoder, bytes, true);
  // Holds for sequences without an end too: quiet must leave nothing pending that could swallow
  // the next key.
  EXPECT_FALSE(posix::IsInSequence(decoder));
  return keys;
}

// ----- One key per input ---------------------------------------------------------

struct KeyCase {
  const char* name;
  // A std::string, not a char pointer, because Ctrl+Space is the single byte 0, which would end a
  // C string at once.
  std::string bytes;
  Pressed key;
};

void PrintTo(const KeyCase& keyCase, std::ostream* out) {
  *out << keyCase.name;
}

class OneKey : public testing::TestWithParam<KeyCase> {};

TEST_P(OneKey, DecodesToItsCodes) {
  // Comparing whole vectors also fails when a sequence gives its key and then a stray one.
  EXPECT_EQ(Decode(GetParam().bytes), std::vector<Pressed>{GetParam().key});
}

// A control byte stands for the key 0x40 above it, with Ctrl: 0x0A + 0x40 = 0x4A, the J key. Bytes
// 0x08, 0x09 and 0x0D are exceptions, reported as Backspace, Tab and Enter without Ctrl. DEL gives
// the same record as BS, so its character becomes 0x08.
const KeyCase TypedCharacters[] = {
    {"a", "a", {0x41, 0x1E, 'a', 0}},
    {"z", "z", {0x5A, 0x2C, 'z', 0}},
    {"capital A is Shift with a", "A", {0x41, 0x1E, 'A', Shift}},
    {"capital Q", "Q", {0x51, 0x10, 'Q', Shift}},
    {"1", "1", {0x31, 0x02, '1', 0}},
    {"0", "0", {0x30, 0x0B, '0', 0}},
    {"exclamation mark is Shift with 1", "!", {0x31, 0x02, '!', Shift}},
    {"opening parenthesis is Shift with 9", "(", {0x39, 0x0A, '(', Shift}},
    {"minus", "-", {0xBD, 0x0C, '-', 0}},
    {"underscore", "_", {0xBD, 0x0C, '_', Shift}},
    {"equals", "=", {0xBB, 0x0D, '=', 0}},
    {"plus", "+", {0xBB, 0x0D, '+', Shift}},
    {"question mark", "?", {0xBF, 0x35, '?', Shift}},
    {"tilde", "~", {0xC0, 0x29, '~', Shift}},
    {"backslash", "\\", {0xDC, 0x2B, '\\', 0}},
    {"space", " ", {0x20, 0x39, ' ', 0}},
    {"Enter", "\r", {0x0D, 0x1C, 0x0D, 0}},
    {"Tab", "\t", {0x09, 0x0F, 0x09, 0}},
    {"Backspace as DEL", "\x7F", {0x08, 0x0E, 0x08, 0}},
    {"Backspace as BS", "\b", {0x08, 0x0E, 0x08, 0}},
    {"Escape alone", "\x1B", {0x1B, 0x01, 0x1B, 0}},
    {"Ctrl+A", "\x01", {0x41, 0x1E, 0x01, Ctrl}},
    {"Ctrl+C", "\x03", {0x43, 0x2E, 0x03, Ctrl}},
    {"Ctrl+J", "\n", {0x4A, 0x24, 0x0A, Ctrl}},
    {"Ctrl+Z", "\x1A", {0x5A, 0x2C, 0x1A, Ctrl}},
    {"Ctrl+Backslash", "\x1C", {0xDC, 0x2B, 0x1C, Ctrl}},
    {"Ctrl+Space", std::string(1, '\0'), {0x20, 0x39, 0x00, Ctrl}},
    {"a byte from 128 on is a character without a key", "\xE9", {0x00, 0x00, 0xE9, 0}},
};
INSTANTIATE_TEST_SUITE_P(TypedCharacters, OneKey, testing::ValuesIn(TypedCharacters));

// An Escape directly before a key adds Alt to that key. The literals are split where a hexadecimal
// digit follows, since the escape \x1B would take in the a, 1 or B after it. In the last two rows
// [ and O could also open a sequence, so only the quiet at the end of Decode makes them typed
// characters.
const KeyCase AltKeys[] = {
    {"Alt+a",
     "\x1B"
     "a",
     {0x41, 0x1E, 'a', Alt}},
    {"Alt+1",
     "\x1B"
     "1",
     {0x31, 0x02, '1', Alt}},
    {"Alt+Shift+b",
     "\x1B"
     "B",
     {0x42, 0x30, 'B', Alt | Shift}},
    {"Ctrl+Alt+A", "\x1B\x01", {0x41, 0x1E, 0x01, Alt | Ctrl}},
    {"Alt+Backspace", "\x1B\x7F", {0x08, 0x0E, 0x08, Alt}},
    {"Alt+Escape", "\x1B\x1B", {0x1B, 0x01, 0x1B, Alt}},
    {"Alt+Up after an Escape prefix", "\x1B\x1B[A", {0x26, 0x48, 0, Alt}},
    {"Alt+[ when nothing follows", "\x1B[", {0xDB, 0x1A, '[', Alt}},
    {"Alt+Shift+O when nothing follows", "\x1BO", {0x4F, 0x18, 'O', Alt | Shift}},
};
INSTANTIATE_TEST_SUITE_P(AltKeys, OneKey, testing::ValuesIn(AltKeys));

// Terminals send several spellings for one key, and all must give the same record. Shift+Tab
// carries the character 0x09, unlike the other keys here. Escape with Tab is an exception to the
// Alt prefix: it gives Shift, not Alt.
const KeyCase NavigationKeys[] = {
    {"Up", "\x1B[A", {0x26, 0x48, 0, 0}},
    {"Down", "\x1B[B", {0x28, 0x50, 0, 0}},
    {"Right", "\x1B[C", {0x27, 0x4D, 0, 0}},
    {"Left", "\x1B[D", {0x25, 0x4B, 0, 0}},
    {"Up in application mode", "\x1BOA", {0x26, 0x48, 0, 0}},
    {"Left in application mode", "\x1BOD", {0x25, 0x4B, 0, 0}},
    {"Home", "\x1B[H", {0x24, 0x47, 0, 0}},
    {"Home in application mode", "\x1BOH", {0x24, 0x47, 0, 0}},
    {"Home as 1~", "\x1B[1~", {0x24, 0x47, 0, 0}},
    {"Home as 7~", "\x1B[7~", {0x24, 0x47, 0, 0}},
    {"End", "\x1B[F", {0x23, 0x4F, 0, 0}},
    {"End in application mode", "\x1BOF", {0x23, 0x4F, 0, 0}},
    {"End as 4~", "\x1B[4~", {0x23, 0x4F, 0, 0}},
    {"End as 8~", "\x1B[8~", {0x23, 0x4F, 0, 0}},
    {"Insert", "\x1B[2~", {0x2D, 0x52, 0, 0}},
    {"Delete", "\x1B[3~", {0x2E, 0x53, 0, 0}},
    {"Page Up", "\x1B[5~", {0x21, 0x49, 0, 0}},
    {"Page Down", "\x1B[6~", {0x22, 0x51, 0, 0}},
    {"Shift+Tab", "\x1B[Z", {0x09, 0x0F, 0x09, Shift}},
    {"Shift+Tab on the Linux console", "\x1B\t", {0x09, 0x0F, 0x09, Shift}},
};
INSTANTIATE_TEST_SUITE_P(NavigationKeys, OneKey, testing::ValuesIn(NavigationKeys));

// The numbers before ~ have gaps: F5 is 15 but F6 is 17, and F10 is 21 but F11 is 23. The scan
// codes jump as well, from 0x44 for F10 to 0x57 for F11, so neither can be computed from the key's
// number alone.
const KeyCase FunctionKeys[] = {
    {"F1", "\x1BOP", {0x70, 0x3B, 0, 0}},
    {"F2", "\x1BOQ", {0x71, 0x3C, 0, 0}},
    {"F3", "\x1BOR", {0x72, 0x3D, 0, 0}},
    {"F4", "\x1BOS", {0x73, 0x3E, 0, 0}},
    {"F1 as 11~", "\x1B[11~", {0x70, 0x3B, 0, 0}},
    {"F4 as 14~", "\x1B[14~", {0x73, 0x3E, 0, 0}},
    {"F5", "\x1B[15~", {0x74, 0x3F, 0, 0}},
    {"F6", "\x1B[17~", {0x75, 0x40, 0, 0}},
    {"F7", "\x1B[18~", {0x76, 0x41, 0, 0}},
    {"F8", "\x1B[19~", {0x77, 0x42, 0, 0}},
    {"F9", "\x1B[20~", {0x78, 0x43, 0, 0}},
    {"F10", "\x1B[21~", {0x79, 0x44, 0, 0}},
    {"F11", "\x1B[23~", {0x7A, 0x57, 0, 0}},
    {"F12", "\x1B[24~", {0x7B, 0x58, 0, 0}},
    {"F1 on the Linux console", "\x1B[[A", {0x70, 0x3B, 0, 0}},
    {"F5 on the Linux console", "\x1B[[E", {0x74, 0x3F, 0, 0}},
};
INSTANTIATE_TEST_SUITE_P(FunctionKeys, OneKey, testing::ValuesIn(FunctionKeys));

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8: 6 is 1 + 4 + 1,
// Ctrl with Shift, and 9 is Meta alone, which has no bit in the state. Before ~ the key's number
// comes first, so 5;5~ is Page Up with Ctrl. In the 27;modifier;character~ form the third number
// is the character: 65 with Ctrl gives the control character 0x01, while 49 with Ctrl and Alt
// stays '1'.
const KeyCase ModifiedKeys[] = {
    {"Shift+Up", "\x1B[1;2A", {0x26, 0x48, 0, Shift}},
    {"Alt+Up", "\x1B[1;3A", {0x26, 0x48, 0, Alt}},
    {"Alt+Shift+Down", "\x1B[1;4B", {0x28, 0x50, 0, Alt | Shift}},
    {"Ctrl+Left", "\x1B[1;5D", {0x25, 0x4B, 0, Ctrl}},
    {"Ctrl+Shift+Right", "\x1B[1;6C", {0x27, 0x4D, 0, Ctrl | Shift}},
    {"Ctrl+Alt+Home", "\x1B[1;7H", {0x24, 0x47, 0, Ctrl | Alt}},
    {"Ctrl+Alt+Shift+End", "\x1B[1;8F", {0x23, 0x4F, 0, Ctrl | Alt | Shift}},
    {"Shift+F1", "\x1B[1;2P", {0x70, 0x3B, 0, Shift}},
    {"Ctrl+F4", "\x1B[1;5S", {0x73, 0x3E, 0, Ctrl}},
    {"Shift+F1 after Escape O", "\x1BO2P", {0x70, 0x3B, 0, Shift}},
    {"Ctrl+Page Up", "\x1B[5;5~", {0x21, 0x49, 0, Ctrl}},
    {"Shift+Delete", "\x1B[3;2~", {0x2E, 0x53, 0, Shift}},
    {"Alt+Insert", "\x1B[2;3~", {0x2D, 0x52, 0, Alt}},
    {"Ctrl+F5", "\x1B[15;5~", {0x74, 0x3F, 0, Ctrl}},
    {"Alt+F10", "\x1B[21;3~", {0x79, 0x44, 0, Alt}},
    {"Shift+F12", "\x1B[24;2~", {0x7B, 0x58, 0, Shift}},
    {"Ctrl+Shift+Tab", "\x1B[1;6Z", {0x09, 0x0F, 0x09, Ctrl | Shift}},
    {"Meta alone adds nothing", "\x1B[1;9A", {0x26, 0x48, 0, 0}},
    // xterm's form for the keys that type characters, and the form with u.
    {"Ctrl+Shift+A as 27;6;65~", "\x1B[27;6;65~", {0x41, 0x1E, 0x01, Ctrl | Shift}},
    {"Ctrl+Enter as 27;5;13~", "\x1B[27;5;13~", {0x0D, 0x1C, 0x0D, Ctrl}},
    {"Shift+Enter as 27;2;13~", "\x1B[27;2;13~", {0x0D, 0x1C, 0x0D, Shift}},
    {"Ctrl+Tab as 27;5;9~", "\x1B[27;5;9~", {0x09, 0x0F, 0x09, Ctrl}},
    {"Alt+Backspace as 27;3;127~", "\x1B[27;3;127~", {0x08, 0x0E, 0x08, Alt}},
    {"Ctrl+Alt+1 as 27;7;49~", "\x1B[27;7;49~", {0x31, 0x02, '1', Ctrl | Alt}},
    {"Ctrl+Escape as 27;5;27~", "\x1B[27;5;27~", {0x1B, 0x01, 0x1B, Ctrl}},
    {"Ctrl+a as 97;5u", "\x1B[97;5u", {0x41, 0x1E, 0x01, Ctrl}},
    {"Alt+minus as 45;3u", "\x1B[45;3u", {0xBD, 0x0C, '-', Alt}},
    {"Escape as 27u", "\x1B[27u", {0x1B, 0x01, 0x1B, 0}},
};
INSTANTIATE_TEST_SUITE_P(ModifiedKeys, OneKey, testing::ValuesIn(ModifiedKeys));

// ----- Streams of keys -----------------------------------------------------------

TEST(KeyStream, KeysArrivingTogetherComeOutInOrder) {
  const std::vector<Pressed> expected = {
      {0x41, 0x1E, 'a', 0},  {0x26, 0x48, 0, 0},    {0x70, 0x3B, 0, 0},   {0x42, 0x30, 'b', Alt},
      {0x0D, 0x1C, 0x0D, 0}, {0x25, 0x4B, 0, Ctrl}, {0x1B, 0x01, 0x1B, 0}};
  // No time passes between the bytes, so the Escape before b means Alt, while the last Escape has
  // nothing after it and becomes a key only through the quiet that Decode adds.
  EXPECT_EQ(Decode("a\x1B[A\x1BOP\x1B"
                   "b\r\x1B[1;5D\x1B"),
            expected);
}

// A sequence that stands for no key, in most rows followed by an x. If the decoder left the
// sequence too early, its remaining bytes would show up as typed keys before the x; if too late,
// the x would be lost.
struct UnknownCase {
  const char* name;
  std::string bytes;
  std::vector<Pressed> keys;  // what comes out: the keys that follow the sequence
};

void PrintTo(const UnknownCase& unknownCase, std::ostream* out) {
  *out << unknownCase.name;
}

class UnknownSequence : public testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownSequence, IsConsumedWithoutAStrayKey) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

const Pressed LetterX{0x58, 0x2D, 'x', 0};
const Pressed Up{0x26, 0x48, 0, 0};

// The very long number must not turn into that of a known key. An Escape inside a sequence drops
// it and opens a new one, so 1;5 cut off by Escape [A gives Up without Ctrl. Enter inside a
// sequence drops it too, but is itself reported. The last two rows have no final byte and end only
// through quiet.
const UnknownCase UnknownSequences[] = {
    {"an unknown number before ~", "\x1B[99~x", {LetterX}},
    {"a gap in the numbers before ~", "\x1B[16~x", {LetterX}},
    {"a number too large for any key", "\x1B[123456789012345678901234567890~x", {LetterX}},
    {"no number before ~", "\x1B[~x", {LetterX}},
    {"a first number before a letter",
     "\x1B[3A"
     "x",
     {LetterX}},
    {"three parameters that are no key", "\x1B[28;5;9~x", {LetterX}},
    {"four parameters", "\x1B[27;5;9;1~x", {LetterX}},
    {"a character beyond 127 in the form with u", "\x1B[233;2ux", {LetterX}},
    {"three parameters before u", "\x1B[97;5;1ux", {LetterX}},
    {"a private marker",
     "\x1B[?1;2c"
     "x",
     {LetterX}},
    {"a mouse report",
     "\x1B[<0;10;20M"
     "x",
     {LetterX}},
    {"an intermediate byte",
     "\x1B[1 q"
     "x",
     {LetterX}},
    {"a focus report",
     "\x1B[I"
     "x",
     {LetterX}},
    {"an unknown final after Escape O",
     "\x1BOz"
     "x",
     {LetterX}},
    {"an unknown Linux console key",
     "\x1B[[Z"
     "x",
     {LetterX}},
    {"a sequence cut off by a new one", "\x1B[1;5\x1B[A", {Up}},
    {"a sequence cut off by Enter", "\x1B[12\r", {Pressed{0x0D, 0x1C, 0x0D, 0}}},
    {"a sequence cut off after Escape O", "\x1BO5\x1B[A", {Up}},
    {"a sequence that never ends", "\x1B[1;5", {}},
    {"digits that never end", "\x1B[" + std::string(5000, '7'), {}},
};
INSTANTIATE_TEST_SUITE_P(UnknownSequences, UnknownSequence, testing::ValuesIn(UnknownSequences));

// ----- Time ----------------------------------------------------------------------

TEST(EscapeWait, AnEscapeIsAKeyOnlyOnceTheWaitIsOver) {
  KeyDecoder decoder = posix::IdleKeyDecoder;
  KeyEventRecord record;
  EXPECT_TRUE(Feed(decoder, "\x1B", false).empty());
  // One millisecond short of the wait, the Escape must stay pending, since the rest of a sequence
  // may still come.
  EXPECT_FALSE(DecodeQuiet(decoder, EscapeWaitMilliseconds - 1, record));
  EXPECT_TRUE(posix::IsInSequence(decoder));
  ASSERT_TRUE(DecodeQuiet(decoder, EscapeWaitMilliseconds, record));
  EXPECT_EQ(PressedOf(record), (Pressed{0x1B, 0x01, 0x1B, 0}));
  EXPECT_FALSE(posix::IsInSequence(decoder));
  // The Escape has been reported, so further quiet must not report it again.
  EXPECT_FALSE(DecodeQuiet(decoder, 1000, record));
}

TEST(EscapeWait, AnEscapeThenALetterAfterTheWaitAreTwoKeys) {
  KeyDecoder decoder = posix::IdleKeyDecoder;
  Feed(decoder, "\x1B", false);
  KeyEventRecord record;
  ASSERT_TRUE(DecodeQuiet(decoder, EscapeWaitMilliseconds, record));
  // Without the quiet before it, the x would have come out as Alt+x.
  EXPECT_EQ(Feed(decoder, "x", false), std::vector<Pressed>{LetterX});
}

// A pseudo-terminal may hand a sequence over byte by byte: the gaps between the bytes,
// shorter than the wait, change nothing.
TEST(EscapeWait, ASequenceArrivingByteByByteIsOneKey) {
  KeyDecoder decoder = posix::IdleKeyDecoder;
  std::vector<Pressed> keys;
  KeyEventRecord record;
  for (const char byte : std::string("\x1B[1;5D")) {
    // Each gap is given anew, and gaps must not be added up to a full wait. The first call comes
    // before any byte, when an idle decoder has nothing to report.
    EXPECT_FALSE(DecodeQuiet(decoder, EscapeWaitMilliseconds - 10, record));
    const std::vector<Pressed> some = Feed(decoder, std::string(1, byte), false);
    keys.insert(keys.end(), some.begin(), some.end());
  }
  EXPECT_EQ(keys, (std::vector<Pressed>{{0x25, 0x4B, 0, Ctrl}}));
}

TEST(EscapeWait, AnUnfinishedSequenceIsDroppedAfterTheWait) {
  // These go one step beyond Escape [ and Escape O, which quiet turns into Alt keys: after a
  // parameter or a second [ the bytes can no longer be a typed key, so they give none.
  for (const std::string bytes : {"\x1B[1;", "\x1B[15", "\x1BO5", "\x1B[["}) {
    // The trace leaves out the Escape byte, which would garble the message.
    SCOPED_TRACE(bytes.substr(1));
    KeyDecoder decoder = posix::IdleKeyDecoder;
    EXPECT_TRUE(Feed(decoder, bytes, true).empty());
    EXPECT_FALSE(posix::IsInSequence(decoder));
    EXPECT_EQ(Feed(decoder, "x", false), std::vector<Pressed>{LetterX});
  }
}

// ----- Flushing -------------------------------------------------------------------

TEST(Silence, ASequenceUnderWayWhenInputIsFlushedGivesNoKey) {
  // What is still to come of the sequence when the flush happens. The empty tail is a lone Escape,
  // which quiet would otherwise report as a key.
  for (const std::string tail : {"[A", "[1;5D", "OP", ""}) {
    SCOPED_TRACE(tail);
    KeyDecoder decoder = posix::IdleKeyDecoder;
    Feed(decoder, "\x1B", false);
    // The decoder must remember the sequence, not go back to idle: an idle one would take the
    // remaining [ and A for typed characters.
    posix::SilenceSequence(decoder);
    EXPECT_TRUE(Feed(decoder, tail, true).empty());
    // The silence ends with the sequence it was set for, so a later sequence is reported again.
    EXPECT_EQ(Feed(decoder, "x\x1B[A", false), (std::vector<Pressed>{LetterX, Up}));
  }
}

TEST(Silence, BetweenKeysLosesNothingThatFollows) {
  KeyDecoder decoder = posix::IdleKeyDecoder;
  // With no sequence under way there is nothing to silence, and the call must not carry over to
  // the next key.
  posix::SilenceSequence(decoder);
  EXPECT_EQ(Feed(decoder, "x", false), std::vector<Pressed>{LetterX});
}

// ----- Any input ------------------------------------------------------------------

// Whatever came before, a decoder that has been quiet for the Escape wait takes the
// next key as it is.
TEST(AnyInput, TheDecoderRecoversAfterQuiet) {
  // A fixed seed gives the same byte strings in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after short periods.
    // The unsigned arithmetic wraps modulo 2 to the 32.
    return std::uint8_t(seed >> 16);
  };
  // Mostly the bytes that sequences are made of, so that deep states are reached.
  const std::string alphabet = "\x1B[O;0123456789~ABCDHFPQRSZ?<\t\r\x7F";
  for (int run = 0; run < 2000; ++run) {
    KeyDecoder decoder = posix::IdleKeyDecoder;
    std::string bytes;
    // From 0 to 39 bytes, so an empty input is possible too.
    const int length = next() % 40;
    for (int index = 0; index < length; ++index) {
      const std::uint8_t pick = next();
      // 200 of the 256 picks choose from the alphabet; the other 56 add an arbitrary byte, so that
      // values outside it occur as well.
      bytes += pick < 200 ? alphabet[pick % alphabet.size()] : char(next());
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    // The keys that come out do not matter here, only the state that the closing quiet leaves
    // behind.
    Feed(decoder, bytes, true);
    ASSERT_FALSE(posix::IsInSequence(decoder));
    // The x shows that no prefix is pending, and the plain Up that no parameter or modifier is
    // left from the random bytes.
    ASSERT_EQ(Feed(decoder, "x\x1B[A", false), (std::vector<Pressed>{LetterX, Up}));
  }
}

TEST(DecodeBurst, CountsEveryKeyAndStoresNoMoreThanItHasRoomFor) {
  const std::string bytes = "ab\x1B[Ac\x1B";
  KeyEventRecord keys[3] = {};
  // A mark in the element just past the two that DecodeBurst is told of; a store beyond its room
  // would overwrite it.
  keys[2].wVirtualKeyCode = 0xBEEF;
  // The bytes hold a, b, Up, c and Escape. The result counts all five though only two fit, and the
  // final Escape counts without a separate call for quiet.
  EXPECT_EQ(posix::DecodeBurst(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                               keys, 2),
            5u);
  EXPECT_EQ(PressedOf(keys[0]), (Pressed{0x41, 0x1E, 'a', 0}));
  EXPECT_EQ(PressedOf(keys[1]), (Pressed{0x42, 0x30, 'b', 0}));
  EXPECT_EQ(keys[2].wVirtualKeyCode, 0xBEEF);
  // With both sizes 0, null pointers are accepted and no key is counted.
  EXPECT_EQ(posix::DecodeBurst(nullptr, 0, nullptr, 0), 0u);
}

}  // namespace
