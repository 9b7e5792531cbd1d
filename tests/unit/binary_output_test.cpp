/*
 * Prints integers as binary digits through the library and compares what reaches the simulated
 * console with the exact text expected. Two parameterised suites feed tables of values to the
 * 32-bit and 64-bit routines; single tests cover the four-byte shorthand and a short value printed
 * after a long one. Digits come highest bit first, in groups of four with one blank between groups
 * and none at the end.
 */
#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

struct BinaryCase {
  std::uint32_t value;
  // Bytes of value to show, counted from the low end: 1 gives 8 digits, 2 gives 16.
  std::uint32_t size;
  const char* text;
};

class PutBinarySizedTest : public ConsoleTest, public testing::WithParamInterface<BinaryCase> {};

TEST_P(PutBinarySizedTest, WritesGroupsOfFour) {
  PutBinarySized(GetParam().value, GetParam().size);
  // ElementsAre with one matcher demands exactly one console write, so groups written one by one
  // would fail.
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

constexpr const char* HighAndLowBit = "1000 0000 0000 0000 0000 0000 0000 0001";

// Bits above the size are dropped: 0x1FF in one byte loses its ninth bit and shows as 0xFF.
INSTANTIATE_TEST_SUITE_P(Values, PutBinarySizedTest,
                         testing::Values(BinaryCase{42, 1, "0010 1010"},
                                         BinaryCase{0, 1, "0000 0000"},
                                         BinaryCase{0x1FF, 1, "1111 1111"},
                                         BinaryCase{0xF00F, 2, "1111 0000 0000 1111"},
                                         BinaryCase{0x3F00F, 2, "1111 0000 0000 1111"},
                                         BinaryCase{0x80000001u, 4, HighAndLowBit},
                                         // Every size but 1 and 2 counts as 4.
                                         BinaryCase{0x80000001u, 0, HighAndLowBit},
                                         BinaryCase{0x80000001u, 3, HighAndLowBit},
                                         BinaryCase{0x80000001u, 8, HighAndLowBit}));

TEST_F(ConsoleTest, PutBinaryIsPutBinarySizedWithFourBytes) {
  PutBinary(0);
  // 32 digits and 7 blanks between 8 groups make 39.
  ASSERT_EQ(ConsoleOutputOnceWrittenOut().size(), 39u);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "0000 0000 0000 0000 0000 0000 0000 0000");
}

struct Binary64Case {
  std::uint64_t value;
  const char* text;
};

class PutBinary64Test : public ConsoleTest, public testing::WithParamInterface<Binary64Case> {};

TEST_P(PutBinary64Test, WritesSixteenGroupsOfFour) {
  PutBinary64(GetParam().value);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// The last value has unlike halves, so halves swapped or repeated would show.
INSTANTIATE_TEST_SUITE_P(
    Values, PutBinary64Test,
    testing::Values(Binary64Case{0,
                                 "0000 0000 0000 0000 0000 0000 0000 0000 "
                                 "0000 0000 0000 0000 0000 0000 0000 0000"},
                    Binary64Case{0x8000000000000001u,
                                 "1000 0000 0000 0000 0000 0000 0000 0000 "
                                 "0000 0000 0000 0000 0000 0000 0000 0001"},
                    // The bits of the high half above 32, which a 32-bit shift would lose.
                    Binary64Case{0x00000001F0000000u,
                                 "0000 0000 0000 0000 0000 0000 0000 0001 "
                                 "1111 0000 0000 0000 0000 0000 0000 0000"},
                    Binary64Case{0xA5A5A5A5C3C3C3C3u,
                                 "1010 0101 1010 0101 1010 0101 1010 0101 "
                                 "1100 0011 1100 0011 1100 0011 1100 0011"}));

// After the 79 characters of a 64-bit value, a shorter text stands alone.
TEST_F(ConsoleTest, PutBinarySizedAfterPutBinary64ShowsOnlyItsGroups) {
  // All ones, so any digit left over would stand out among the zeros of 0000 0101.
  PutBinary64(UINT64_MAX);
  PutBinarySized(5, 1);
  const std::string& output = ConsoleOutputOnceWrittenOut();
  // 79 is 64 digits and 15 blanks, 9 is 8 digits and 1 blank. It must be an ASSERT: substr throws
  // if the output is shorter than 79.
  ASSERT_EQ(output.size(), 79u + 9u);
  EXPECT_EQ(output.substr(79), "0000 0101");
}

}  // namespace
