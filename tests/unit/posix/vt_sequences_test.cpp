// The VT sequences with which the posix layer drives a terminal's screen.
#include "platform/posix/vt_sequences.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace cotter::platform;

std::string AttributeSequence(Word attribute) {
  char bytes[posix::LongestSequence] = {};
  return std::string(bytes, posix::AppendAttribute(bytes, attribute));
}

std::string CursorSequence(Dword row, Dword column) {
  char bytes[posix::LongestSequence] = {};
  return std::string(bytes, posix::AppendCursorPosition(bytes, row, column));
}

struct AttributeCase {
  Word attribute;
  const char* sequence;
};

// Console colours count blue 1, green 2, red 4; terminal colours red 1, green 2, blue 4.
TEST(AttributeSequence, GivesForegroundAndBackgroundInTerminalColours) {
  const AttributeCase cases[] = {
      {0x07, "\x1B[0m"},         // the console's first attribute: the terminal's own colours
      {0x00, "\x1B[0;30;40m"},   // black on black
      {0x01, "\x1B[0;34;40m"},   // blue
      {0x04, "\x1B[0;31;40m"},   // red
      {0x06, "\x1B[0;33;40m"},   // red and green: yellow
      {0x0F, "\x1B[0;97;40m"},   // bright white
      {0x1E, "\x1B[0;93;44m"},   // bright yellow on blue
      {0x47, "\x1B[0;37;41m"},   // grey on red
      {0x70, "\x1B[0;30;47m"},   // black on grey
      {0xC9, "\x1B[0;94;101m"},  // bright blue on bright red
      {0xFF, "\x1B[0;97;107m"},  // the longest
      {0x8007, "\x1B[0m"},       // flags above the colours are not drawn
      {0x401E, "\x1B[0;93;44m"},
  };
  for (const AttributeCase& attributeCase : cases) {
    EXPECT_EQ(AttributeSequence(attributeCase.attribute), attributeCase.sequence)
        << std::hex << attributeCase.attribute;
  }
}

TEST(CursorSequence, CountsRowsAndColumnsFromOne) {
  EXPECT_EQ(CursorSequence(0, 0), "\x1B[H");  // the top-left cell's short form
  EXPECT_EQ(CursorSequence(0, 1), "\x1B[1;2H");
  EXPECT_EQ(CursorSequence(1, 0), "\x1B[2;1H");
  EXPECT_EQ(CursorSequence(5, 10), "\x1B[6;11H");
  EXPECT_EQ(CursorSequence(511, 1023), "\x1B[512;1024H");
  EXPECT_EQ(CursorSequence(65534, 65534), "\x1B[65535;65535H");
  EXPECT_LE(CursorSequence(65534, 65534).size(), posix::LongestSequence);
}

}  // namespace
