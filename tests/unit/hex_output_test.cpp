/*
 * Calls the hexadecimal output functions and compares what reaches the console with literal text.
 * The parameterised tests take a value and its expected text from a table, make one call and
 * expect a single console write. The fixture tests make several calls in a row, which shows that
 * digits join in call order and that an earlier, longer text leaves nothing behind in a later one.
 * The digit lookup writes nothing, so its test does without the console fixture.
 */
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

struct HexCase {
  std::uint32_t value;
  std::uint32_t size;
  const char* text;
};

class PutHexSizedTest : public ConsoleTest, public testing::WithParamInterface<HexCase> {};

TEST_P(PutHexSizedTest, WritesExactlyTwoDigitsPerByte) {
  PutHexSized(GetParam().value, GetParam().size);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// A value too wide for its size keeps only its low digits: 300 is 0x12C, so size 1 leaves 2C. A
// narrow one is filled with zeros on the left: 255 at size 2 gives 00FF.
INSTANTIATE_TEST_SUITE_P(Values, PutHexSizedTest,
                         testing::Values(HexCase{5, 1, "05"}, HexCase{300, 1, "2C"},
                                         HexCase{0xABCDEF12u, 1, "12"}, HexCase{255, 2, "00FF"},
                                         HexCase{0xABCDEF12u, 2, "EF12"}, HexCase{0, 4, "00000000"},
                                         HexCase{0xFFFFFFD6u, 4, "FFFFFFD6"},
                                         // Every size but 1 and 2 counts as 4.
                                         HexCase{0x1234ABCDu, 0, "1234ABCD"},
                                         HexCase{0x1234ABCDu, 3, "1234ABCD"},
                                         HexCase{0x1234ABCDu, 8, "1234ABCD"},
                                         HexCase{0x0000BEEFu, 0xFFFFFFFFu, "0000BEEF"}));

TEST_F(ConsoleTest, PutHexIsPutHexSizedWithFourBytes) {
  PutHex(0xDEADBEEFu);
  PutHex(0x2A);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf("DEADBEEF0000002A")));
}

// A short size after a long one: the terminator moves with the size.
TEST_F(ConsoleTest, PutHexSizedAfterALongerTextShowsOnlyItsDigits) {
  PutHex(0xFFFFFFFFu);
  PutHexSized(0xAB, 1);
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "FFFFFFFFAB");
}

struct Hex64Case {
  std::uint64_t value;
  const char* text;
};

class PutHex64Test : public ConsoleTest, public testing::WithParamInterface<Hex64Case> {};

TEST_P(PutHex64Test, WritesSixteenDigits) {
  PutHex64(GetParam().value);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// The values on either side of 32 bits, 0xFFFFFFFF and 0x100000000, would show a lost or swapped
// half. The unsigned subtraction 0 - 42 wraps round to 0xFFFFFFFFFFFFFFD6.
INSTANTIATE_TEST_SUITE_P(Values, PutHex64Test,
                         testing::Values(Hex64Case{0, "0000000000000000"},
                                         Hex64Case{1, "0000000000000001"},
                                         Hex64Case{0xFFFFFFFFu, "00000000FFFFFFFF"},
                                         Hex64Case{0x100000000u, "0000000100000000"},
                                         Hex64Case{0x0123456789ABCDEFu, "0123456789ABCDEF"},
                                         Hex64Case{std::uint64_t{0} - 42, "FFFFFFFFFFFFFFD6"},
                                         Hex64Case{UINT64_MAX, "FFFFFFFFFFFFFFFF"},
                                         Hex64Case{0x8000000000000000u, "8000000000000000"}));

// The 16 digits have a buffer of their own: PutHex after PutHex64 shows its eight alone,
// and PutHex64 after PutHexSized all sixteen.
TEST_F(ConsoleTest, PutHex64AndPutHexKeepToTheirOwnDigits) {
  PutHex64(UINT64_MAX);
  PutHexSized(0xAB, 1);
  PutHex64(0x2A);
  PutHex(0x12345678u);
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "FFFFFFFFFFFFFFFFAB000000000000002A12345678");
}

TEST_F(ConsoleTest, PutHexByteWritesTheHighDigitFirst) {
  PutHexByte(0x2A);
  PutHexByte(0x00);
  PutHexByte(0xF0);
  // 0xF0 tells the digit order, as swapped digits would read 0F; 0x00 shows that a zero byte still
  // takes two digits.
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf("2A00F0")));
}

TEST(DigitChar, IsTheHexDigitTable) {
  const std::string digits = "0123456789ABCDEF";
  for (std::uint32_t d = 0; d < 16; ++d) {
    EXPECT_EQ(DigitChar(d), digits[d]);
  }
}

}  // namespace
