#include <ostream>
#include <string>

#include "tests/unit/console_test.hpp"
#include "tests/unit/text_walk_choices.hpp"

// How a failed expectation shows an order.
static void PrintTo(Order order, std::ostream* out) {
  *out << (order == Order::Less ? "less" : order == Order::Equal ? "equal" : "greater");
}

namespace {

using namespace std::string_literals;

// Texts are given as byte strings that may go on behind their terminator: what lies
// there must be neither read as part of the text nor written.

// ----- TextCompare -----------------------------------------------------------------

struct CompareCase {
  std::string first;
  std::string second;
  Order order;
};

class TextCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(TextCompareTest, OrdersByUnsignedBytes) {
  EXPECT_EQ(TextCompare(GetParam().first.c_str(), GetParam().second.c_str()), GetParam().order)
      << testing::PrintToString(GetParam().first) << " against "
      << testing::PrintToString(GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TextCompareTest,
    testing::Values(
        CompareCase{"", "", Order::Equal}, CompareCase{"", "A", Order::Less},
        CompareCase{"A", "", Order::Greater}, CompareCase{"ABC", "ABD", Order::Less},
        CompareCase{"ABD", "ABC", Order::Greater}, CompareCase{"ABC", "ABCD", Order::Less},
        CompareCase{"ABCD", "ABC", Order::Greater}, CompareCase{"ABC", "ABC", Order::Equal},
        // No case folding: 'a' (97) is larger than 'A' (65).
        CompareCase{"abc", "ABC", Order::Greater}, CompareCase{"ABC", "abc", Order::Less},
        // Bytes from 128 up are large, not negative.
        CompareCase{"\xC8", "A", Order::Greater}, CompareCase{"A", "\xC8", Order::Less},
        CompareCase{"\x80", "\x7F", Order::Greater}, CompareCase{"x\xFF", "x\xFE", Order::Greater},
        CompareCase{"\x01", "", Order::Greater},
        // Only the first difference counts.
        CompareCase{"AZZZ", "BAAA", Order::Less},
        // What lies behind both terminators is not looked at.
        CompareCase{"AB\0X"s, "AB\0Y"s, Order::Equal}, CompareCase{"\0Z"s, "\0A"s, Order::Equal}));

TEST(TextCompare, ATextAgainstItselfIsEqual) {
  const char* text = "same\xE9 text";
  EXPECT_EQ(TextCompare(text, text), Order::Equal);
}

// ----- TextCopy ----------------------------------------------------------------------

constexpr char Untouched = '\xAA';

class TextCopyTest : public testing::TestWithParam<std::string> {};

TEST_P(TextCopyTest, CopiesTheTextAndTerminatorAndNothingElse) {
  const std::string& source = GetParam();
  const std::size_t length = TextLength(source.c_str());
  std::string target(length + 8, Untouched);
  TextCopy(source.c_str(), target.data());
  EXPECT_EQ(target.substr(0, length + 1), source.substr(0, length) + '\0');
  EXPECT_EQ(target.substr(length + 1), std::string(7, Untouched));
}

INSTANTIATE_TEST_SUITE_P(Sources, TextCopyTest,
                         testing::Values("", "x", "hello, world", "\xC8\xFF\x80\x01",
                                         "stops\0here"s, std::string(5000, 'q')));

// ----- TextTrimTrailing --------------------------------------------------------------

struct TrimCase {
  std::string before;  // the whole buffer, terminator and what follows it included
  std::uint8_t character;
  std::string after;
};

class TextTrimTrailingTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TextTrimTrailingTest, MovesTheTerminatorAndLeavesEveryOtherByte) {
  std::string buffer = GetParam().before;
  TextTrimTrailing(buffer.data(), GetParam().character);
  EXPECT_EQ(buffer, GetParam().after) << testing::PrintToString(GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextTrimTrailingTest,
    testing::Values(TrimCase{"abc   \0"s, ' ', "abc\0  \0"s}, TrimCase{"   \0"s, ' ', "\0  \0"s},
                    TrimCase{" a b \0"s, ' ', " a b\0\0"s}, TrimCase{"abc\0"s, ' ', "abc\0"s},
                    TrimCase{"\0\xAA"s, ' ', "\0\xAA"s}, TrimCase{"xxaxx\0"s, 'x', "xxa\0x\0"s},
                    // Only the character given: a tab is not a blank here.
                    TrimCase{"a \t\0"s, ' ', "a \t\0"s}, TrimCase{"a \t\0"s, '\t', "a \0\0"s},
                    // A character of 0 is in no text.
                    TrimCase{"abc\0"s, 0, "abc\0"s}, TrimCase{"\0"s, 0, "\0"s},
                    // Bytes from 128 up match their own value.
                    TrimCase{"ab\xC8\xC8\0"s, 200, "ab\0\xC8\0"s},
                    // Behind the terminator nothing counts: the trim starts at the
                    // text's last byte.
                    TrimCase{"ab\0  "s, ' ', "ab\0  "s}));

// ----- TextToUpper -------------------------------------------------------------------

struct UpperCase {
  std::string before;
  std::string after;
};

class TextToUpperTest : public testing::TestWithParam<UpperCase> {};

TEST_P(TextToUpperTest, CapitalisesOnlyAsciiLetters) {
  std::string buffer = GetParam().before;
  TextToUpper(buffer.data());
  EXPECT_EQ(buffer, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToUpperTest,
                         testing::Values(UpperCase{"a1b2Z!", "A1B2Z!"}, UpperCase{"", ""},
                                         UpperCase{"NO LOWER 123", "NO LOWER 123"},
                                         UpperCase{"az", "AZ"}, UpperCase{"`{@[", "`{@["},
                                         UpperCase{"\xE1\xF1\xFA\x81", "\xE1\xF1\xFA\x81"},
                                         UpperCase{"ab\0cd"s, "AB\0cd"s}));

// Every byte value: 'a' to 'z' become capitals, the other 229 stay.
TEST(TextToUpper, ChangesNoByteButTheTwentySixLetters) {
  std::string text;
  for (std::uint32_t byte = 1; byte < 256; ++byte) {
    text += static_cast<char>(byte);
  }
  std::string expected = text;
  for (char& byte : expected) {
    if (byte >= 'a' && byte <= 'z') {
      byte = static_cast<char>(byte - 'a' + 'A');
    }
  }
  TextToUpper(text.data());
  EXPECT_EQ(text, expected);
}

// A long text without lower-case letters, with capitals, punctuation and every byte from
// 123 up in turn, in read-only memory.
struct LongCapitals {
  char bytes[600];
};
constexpr LongCapitals MakeLongCapitals() {
  LongCapitals text{};
  for (std::size_t index = 0; index + 1 < sizeof text.bytes; ++index) {
    const std::size_t kind = index % 3;
    text.bytes[index] = static_cast<char>(kind == 0   ? 'A' + index % 26
                                          : kind == 1 ? 123 + index % 133
                                                      : '!' + index % 32);
  }
  return text;
}
constexpr LongCapitals LongCapitalsText = MakeLongCapitals();

// Texts that need no change are not written to at all: these live in read-only
// memory, where a write would end the process.
TEST(TextRoutines, WriteNothingWhereNothingChanges) {
  static const char Empty[] = "";
  static const char Capitals[] = "NO LOWER CASE 123 \xE1";
  InFreshProcess([] {
    TextTrimTrailing(const_cast<char*>(Empty), ' ');
    TextToUpper(const_cast<char*>(Empty));
    TextToUpper(const_cast<char*>(Capitals));
    for (const WalkChoice& walk : WalkChoices()) {
      const ForcedWalk forced(walk);
      for (std::size_t start = 0; start < 64; ++start) {
        TextToUpper(const_cast<char*>(LongCapitalsText.bytes + start));
      }
    }
  });
}

// The text routines stand apart from the console.
TEST_F(ConsoleTest, TextRoutinesMakeNoPlatformCall) {
  char text[] = "Mixed Case  ";
  char copy[sizeof text];
  TextCompare(text, "other");
  TextCopy(text, copy);
  TextTrimTrailing(copy, ' ');
  TextToUpper(copy);
  EXPECT_STREQ(copy, "MIXED CASE");
  EXPECT_TRUE(platform::simulated::Calls().empty());
}

}  // namespace
