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
  platform::simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetHex(), GetParam().result);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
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

// The decimal reads hand the line to the parsers, which the parsers' own tests
// cover; what shows here is the line they get and the messages on the console.
struct DecimalCase {
  std::string typed;
  Result<std::uint32_t> unsignedResult;
  Result<std::int32_t> signedResult;
  std::string signedMessage;
};

void PrintTo(const DecimalCase& decimal, std::ostream* out) {
  *out << testing::PrintToString(decimal.typed);
}

class DecimalReadTest : public ConsoleTest, public testing::WithParamInterface<DecimalCase> {};

TEST_P(DecimalReadTest, ReadsTheLineAndConvertsItAsTheParsersDo) {
  platform::simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetUnsigned(), GetParam().unsignedResult);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
  platform::simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetSigned(), GetParam().signedResult);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), GetParam().signedMessage);
  EXPECT_EQ(platform::simulated::PendingTypedInput(), "");
}

const std::string Invalid = " <invalid integer>\r\n";
const std::string Overflow = " <32-bit integer overflow>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, DecimalReadTest,
    testing::Values(DecimalCase{"", {0, true}, {0, false}, ""},
                    DecimalCase{"  42  ", {42, false}, {42, false}, ""},
                    DecimalCase{" -17", {0, false}, {-17, false}, ""},
                    DecimalCase{"\t+5", {0, false}, {5, false}, ""},
                    DecimalCase{"   ", {0, true}, {0, false}, ""},
                    DecimalCase{"abc", {0, false}, {0, true}, Invalid},
                    DecimalCase{"4294967295", {4294967295u, false}, {0, true}, Overflow},
                    DecimalCase{"-2147483648", {0, false}, {-2147483647 - 1, false}, ""},
                    // A line is cut to its first 79 characters: the digits of the
                    // rest never reach the parsers.
                    DecimalCase{std::string(79, '0') + "7", {0, false}, {0, false}, ""},
                    DecimalCase{std::string(120, '9'), {0, true}, {0, true}, Overflow},
                    // A long line of blanks is cut too: its digits are never seen.
                    DecimalCase{std::string(79, ' ') + "7", {0, true}, {0, false}, ""}));

// ----- The 64-bit reads ------------------------------------------------------------

struct Hex64Case {
  std::string typed;
  Result<std::uint64_t> result;
};

void PrintTo(const Hex64Case& hex, std::ostream* out) {
  *out << testing::PrintToString(hex.typed);
}

class GetHex64Test : public ConsoleTest, public testing::WithParamInterface<Hex64Case> {};

TEST_P(GetHex64Test, ConvertsTheLineAfterItsBlanksModulo2To64) {
  platform::simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetHex64(), GetParam().result);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
}

// The rules of GetHex, in 64 bits: its cases give the same, but for more than eight digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, GetHex64Test,
    testing::Values(Hex64Case{"ff", {255, false}}, Hex64Case{"  1A", {26, false}},
                    Hex64Case{"FFFFFFFFFFFFFFFF", {UINT64_MAX, false}},
                    Hex64Case{"fedcba9876543210", {0xFEDCBA9876543210u, false}},
                    Hex64Case{"123456789", {0x123456789u, false}},
                    // More than sixteen digits leave the last sixteen.
                    Hex64Case{"123456789abcdef012", {0x3456789ABCDEF012u, false}},
                    // A line is cut to its first 79 characters, and the last sixteen of those
                    // stay.
                    Hex64Case{std::string(100, '1') + "ab", {0x1111111111111111u, false}},
                    Hex64Case{"", {0, true}}, Hex64Case{" \t ", {0, true}},
                    Hex64Case{"1:", {0x10Fu, false}}, Hex64Case{"7 ", {0x16Fu, false}},
                    Hex64Case{"1g", {0x10Fu, false}}, Hex64Case{"0x10", {0xFF10u, false}}));

struct Decimal64Case {
  std::string typed;
  Result<std::uint64_t> unsignedResult;
  Result<std::int64_t> signedResult;
  std::string signedMessage;
};

void PrintTo(const Decimal64Case& decimal, std::ostream* out) {
  *out << testing::PrintToString(decimal.typed);
}

class Decimal64ReadTest : public ConsoleTest, public testing::WithParamInterface<Decimal64Case> {};

TEST_P(Decimal64ReadTest, ReadsTheLineAndConvertsItAsTheParsersDo) {
  platform::simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetUnsigned64(), GetParam().unsignedResult);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
  platform::simulated::TypeLine(GetParam().typed);
  EXPECT_EQ(GetSigned64(), GetParam().signedResult);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), GetParam().signedMessage);
  EXPECT_EQ(platform::simulated::PendingTypedInput(), "");
}

const std::string Overflow64 = " <64-bit integer overflow>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, Decimal64ReadTest,
    testing::Values(
        Decimal64Case{"", {0, true}, {0, false}, ""},
        Decimal64Case{"  42  ", {42, false}, {42, false}, ""},
        Decimal64Case{" -17", {0, false}, {-17, false}, ""},
        Decimal64Case{"abc", {0, false}, {0, true}, Invalid},
        Decimal64Case{"4294967295", {4294967295u, false}, {4294967295, false}, ""},
        Decimal64Case{"18446744073709551615", {UINT64_MAX, false}, {0, true}, Overflow64},
        Decimal64Case{"18446744073709551616", {0, true}, {0, true}, Overflow64},
        Decimal64Case{"-9223372036854775808", {0, false}, {INT64_MIN, false}, ""},
        Decimal64Case{"9223372036854775807", {INT64_MAX, false}, {INT64_MAX, false}, ""},
        // A line is cut to its first 79 characters, as for the 32-bit reads.
        Decimal64Case{std::string(79, '0') + "7", {0, false}, {0, false}, ""},
        Decimal64Case{std::string(120, '9'), {0, true}, {0, true}, Overflow64}));

}  // namespace
