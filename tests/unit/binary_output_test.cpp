#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

struct BinaryCase {
  std::uint32_t value;
  std::uint32_t size;
  const char* text;
};

class PutBinarySizedTest : public ConsoleTest, public testing::WithParamInterface<BinaryCase> {};

TEST_P(PutBinarySizedTest, WritesGroupsOfFour) {
  PutBinarySized(GetParam().value, GetParam().size);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

constexpr const char* HighAndLowBit = "1000 0000 0000 0000 0000 0000 0000 0001";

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
  ASSERT_EQ(ConsoleOutputOnceWrittenOut().size(), 39u);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "0000 0000 0000 0000 0000 0000 0000 0000");
}

}  // namespace
