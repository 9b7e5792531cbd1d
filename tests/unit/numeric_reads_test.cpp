// The numeric reads: a line from the console, converted.
#include "tests/unit/console_test.hpp"

namespace {

struct HexCase {
  std::string typed;
  Result<std::uint32_t> result;
};

void PrintTo(const HexCase& hex, std::ostream* out) {
  *out << testing::PrintToString(hex.typed);
}

class GetHexTest : public ConsoleTest, public testing::WithParamInterface<HexCase> {};

TEST_P(GetHexTest, ConvertsTheLineAfterItsBlanks) {
  simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetHex(), GetParam().result);
  EXPECT_EQ(simulated::ConsoleOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GetHexTest,
    testing::Values(HexCase{"ff", {255, false}}, HexCase{"  1A", {26, false}},
                    HexCase{"\t 7", {7, false}}, HexCase{"0", {0, false}},
                    HexCase{"FFFFFFFF", {4294967295u, false}},
                    HexCase{"DeadBeef", {0xDEADBEEFu, false}},
                    // No overflow is detected: more than eight digits leave the last eight.
                    HexCase{"123456789", {0x23456789u, false}},
                    HexCase{std::string(100, '1') + "ab", {0x11111111u, false}},
                    // Enter alone, or blanks alone, is no number.
                    HexCase{"", {0, true}}, HexCase{"    ", {0, true}}, HexCase{" \t ", {0, true}},
                    // Every character that is no digit counts 0xFF, at the line's end too:
                    // the seven between '9' and 'A' by the table, all others alike.
                    HexCase{"1:", {0x10Fu, false}}, HexCase{"1@", {0x10Fu, false}},
                    HexCase{"7 ", {0x16Fu, false}}, HexCase{"1g", {0x10Fu, false}},
                    HexCase{"1G", {0x10Fu, false}}, HexCase{"1`", {0x10Fu, false}},
                    HexCase{"1-", {0x10Fu, false}}, HexCase{"1\xE6", {0x10Fu, false}},
                    HexCase{"0x10", {0xFF10u, false}}));

TEST_F(ConsoleTest, GetHexOfAReadThatDeliversNothingIsAnError) {
  EXPECT_EQ(GetHex(), (Result<std::uint32_t>{0, true}));
}

}  // namespace
