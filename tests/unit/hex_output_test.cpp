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

TEST_F(ConsoleTest, PutHexByteWritesTheHighDigitFirst) {
  PutHexByte(0x2A);
  PutHexByte(0x00);
  PutHexByte(0xF0);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf("2A00F0")));
}

TEST(DigitChar, IsTheHexDigitTable) {
  const std::string digits = "0123456789ABCDEF";
  for (std::uint32_t d = 0; d < 16; ++d) {
    EXPECT_EQ(DigitChar(d), digits[d]);
  }
}

}  // namespace
