// The line mode's rules for bytes that a terminal gave while it was raw, driven with
// bytes alone: each byte's effect on the line and what the terminal would have shown.
#include "platform/posix/typed_lines.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::posix::LineRules;
using platform::posix::LineRulesOf;
using platform::posix::TakeTypedByte;
using platform::posix::TypedByte;
using platform::posix::TypedByteKind;

constexpr std::uint8_t CtrlD = 0x04;
constexpr std::uint8_t Backspace = 0x7F;

// A terminal's usual rules: Ctrl+D ends the input, Backspace erases, CR ends a line,
// control bytes shown as ^ and a letter.
constexpr LineRules Usual{CtrlD, Backspace, false, true};

// The lines that the bytes make, one after another, whether the input ended, and what
// was shown of them.
struct Taken {
  std::vector<std::string> lines;
  bool inputEnded = false;
  std::string shown;

  friend bool operator==(const Taken&, const Taken&) = default;
};

void PrintTo(const Taken& taken, std::ostream* out) {
  *out << "{";
  for (const std::string& line : taken.lines) {
    *out << testing::PrintToString(line) << " ";
  }
  *out << (taken.inputEnded ? "input ended, " : "") << "shown "
       << testing::PrintToString(taken.shown) << "}";
}

Taken Take(const LineRules& rules, const std::string& bytes) {
  Taken taken;
  std::string line;
  for (const char byte : bytes) {
    const TypedByte effect = TakeTypedByte(rules, static_cast<std::uint8_t>(byte),
                                           static_cast<std::uint32_t>(line.size()));
    taken.shown.append(effect.shown, effect.shownLength);
    switch (effect.kind) {
      case TypedByteKind::Append:
        line += byte;
        break;
      case TypedByteKind::EraseLast:
        line.pop_back();
        break;
      case TypedByteKind::Drop:
        break;
      case TypedByteKind::LineEnd:
        taken.lines.push_back(line);
        line.clear();
        break;
      case TypedByteKind::InputEnd:
        taken.inputEnded = true;
        return taken;
    }
  }
  if (!line.empty()) {
    taken.lines.push_back(line + "...");  // a line that goes on
  }
  return taken;
}

struct TypedCase {
  const char* name;
  LineRules rules;
  std::string bytes;
  Taken taken;
};

void PrintTo(const TypedCase& typed, std::ostream* out) {
  *out << typed.name;
}

const TypedCase TypedCases[] = {
    {"EachReturnEndsOneLine",
     Usual,
     "hello\rworld\r",
     {{"hello", "world"}, false, "hello\r\nworld\r\n"}},
    {"EachLineFeedEndsOneLine", Usual, "a\nb\n\n", {{"a", "b", ""}, false, "a\r\nb\r\n\r\n"}},
    // A paste of lines ended with CR LF: each of the two ends a line, as in line mode.
    {"ReturnAndLineFeedAreTwoEnds", Usual, "a\r\nb", {{"a", "", "b..."}, false, "a\r\n\r\nb"}},
    {"WithoutALineEndTheLineGoesOn", Usual, "wor", {{"wor..."}, false, "wor"}},
    {"ReturnDroppedWhereTheTerminalDropsIt",
     {CtrlD, Backspace, true, true},
     "ab\rc\n",
     {{"abc"}, false, "abc\r\n"}},
    {"EndOfFileKeyAtTheStartEndsTheInput", Usual, "\x04hello\r", {{}, true, ""}},
    {"EndOfFileKeyAfterALineEndEndsTheInput", Usual, "one\r\x04two\r", {{"one"}, true, "one\r\n"}},
    {"EndOfFileKeyInTheMiddleIsTaken",
     Usual,
     "ab\x04"
     "c\r",
     {{"abc"}, false, "abc\r\n"}},
    {"EraseKeyErasesTheLastByte", Usual, "hellx\x7Fo\r", {{"hello"}, false, "hellx\b \bo\r\n"}},
    {"EraseKeyAtTheStartDoesNothing",
     Usual,
     "\x7F"
     "ab\r",
     {{"ab"}, false, "ab\r\n"}},
    {"ControlBytesStayInTheLineShownWithACaret",
     Usual,
     "x\x1B[Dy\r",
     {{"x\x1B[Dy"}, false, "x^[[Dy\r\n"}},
    {"ControlBytesShownAsTheyAreWhereTheTerminalDoesSo",
     {CtrlD, Backspace, false, false},
     "x\x01y\r",
     {{"x\x01y"}, false, "x\x01y\r\n"}},
    {"TabAndHighBytesAreShownAsTheyAre",
     Usual,
     "a\tb\xE9\r",
     {{"a\tb\xE9"}, false, "a\tb\xE9\r\n"}},
    // A key that the terminal has switched off is a byte like any other.
    {"NoEndOfFileKey",
     {0, Backspace, false, true},
     std::string("a\x04\0b\r", 5),
     {{std::string("a\x04\0b", 4)}, false, "a^D^@b\r\n"}},
    {"NoEraseKey", {CtrlD, 0, false, true}, "a\x7F\r", {{"a\x7F"}, false, "a^?\r\n"}},
};

class TypedLineTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedLineTest, MakesTheLinesThatTheLineModeWould) {
  EXPECT_EQ(Take(GetParam().rules, GetParam().bytes), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TypedLineTest, testing::ValuesIn(TypedCases),
                         [](const testing::TestParamInfo<TypedCase>& info) {
                           return info.param.name;
                         });

TEST(TypedLineRules, AreTheTerminalSettingsOfTheLineMode) {
  termios settings{};
  settings.c_cc[VEOF] = 0x1A;
  settings.c_cc[VERASE] = 0x08;
  settings.c_iflag = IGNCR | ICRNL;
  settings.c_lflag = ICANON | ECHO | ECHOCTL;
  const LineRules rules = LineRulesOf(settings);
  EXPECT_EQ(rules.endOfFile, 0x1A);
  EXPECT_EQ(rules.erase, 0x08);
  EXPECT_TRUE(rules.dropReturn);
  EXPECT_TRUE(rules.controlAsCaret);
  settings.c_iflag = ICRNL;
  settings.c_lflag = ICANON | ECHO;
  EXPECT_FALSE(LineRulesOf(settings).dropReturn);
  EXPECT_FALSE(LineRulesOf(settings).controlAsCaret);
}

}  // namespace
