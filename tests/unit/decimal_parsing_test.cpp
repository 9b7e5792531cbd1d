#include <ostream>
#include <string>
#include <string_view>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// The length of the text up to its first terminator, as GetLine hands it over.
constexpr std::uint32_t TextItself = 0xFFFFFFFFu;

std::uint32_t LengthFor(const std::string& bytes, std::uint32_t length) {
  return length == TextItself ? TextLength(bytes.c_str()) : length;
}

TEST(IsDecimalDigit, HoldsExactlyForZeroToNine) {
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(IsDecimalDigit(static_cast<std::uint8_t>(byte)), byte >= '0' && byte <= '9')
        << "byte " << byte;
  }
}

// ----- ParseUnsigned ---------------------------------------------------------------

struct UnsignedCase {
  std::string bytes;  // may hold a terminator and more bytes behind it
  std::uint32_t length;
  Result<std::uint32_t> result;

  friend void PrintTo(const UnsignedCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.bytes) << " length " << c.length;
  }
};

class ParseUnsignedTest : public ConsoleTest, public testing::WithParamInterface<UnsignedCase> {};

TEST_P(ParseUnsignedTest, GivesValueAndErrorAndWritesNothing) {
  const UnsignedCase& c = GetParam();
  const Result<std::uint32_t> result = ParseUnsigned(c.bytes.c_str(), LengthFor(c.bytes, c.length));
  EXPECT_EQ(result.value, c.result.value);
  EXPECT_EQ(result.error, c.result.error);
  EXPECT_THAT(platform::simulated::Calls(), IsEmpty());
}

const UnsignedCase UnsignedCases[] = {
    // Limits and overflow by one, at the last digit and at the multiplication.
    UnsignedCase{"0", TextItself, {0, false}},
    UnsignedCase{"4294967295", TextItself, {4294967295u, false}},
    UnsignedCase{"4294967296", TextItself, {0, true}},
    UnsignedCase{"4294967300", TextItself, {0, true}},
    UnsignedCase{"42949672950", TextItself, {0, true}},
    UnsignedCase{"99999999999999999999", TextItself, {0, true}},
    UnsignedCase{"00004294967295", TextItself, {4294967295u, false}},
    UnsignedCase{"429496729", TextItself, {429496729u, false}},
    // A tenth of the limit followed by each kind of last digit, and a value just
    // below the tenth followed by the largest.
    UnsignedCase{"4294967290", TextItself, {4294967290u, false}},
    UnsignedCase{"4294967299", TextItself, {0, true}},
    UnsignedCase{"4294967289", TextItself, {4294967289u, false}},
    UnsignedCase{"4294967289999", TextItself, {0, true}},
    // No sign is taken: a sign is a run of no digits.
    UnsignedCase{"-5", TextItself, {0, false}}, UnsignedCase{"+5", TextItself, {0, false}},
    UnsignedCase{"  -5", TextItself, {0, false}}, UnsignedCase{"abc", TextItself, {0, false}},
    // Blanks are spaces and tabs, and only those.
    UnsignedCase{"  42  ", TextItself, {42, false}}, UnsignedCase{"\t\t7", TextItself, {7, false}},
    UnsignedCase{" \t 9", TextItself, {9, false}}, UnsignedCase{"\n5", TextItself, {0, false}},
    UnsignedCase{"\r5", TextItself, {0, false}},
    // After the run, anything.
    UnsignedCase{"42abc", TextItself, {42, false}}, UnsignedCase{"12 34", TextItself, {12, false}},
    UnsignedCase{"4294967295x", TextItself, {4294967295u, false}},
    // Nothing to read.
    UnsignedCase{"", 0, {0, true}}, UnsignedCase{"", TextItself, {0, true}},
    UnsignedCase{"   ", TextItself, {0, true}}, UnsignedCase{"\t", TextItself, {0, true}},
    UnsignedCase{"12", 0, {0, true}},
    // The length bounds the search for a non-blank, not the digits.
    UnsignedCase{"12345", 2, {12345, false}}, UnsignedCase{"12345", 1, {12345, false}},
    UnsignedCase{"  12", 2, {0, true}}, UnsignedCase{"  12", 3, {12, false}},
    UnsignedCase{"4294967296", 1, {0, true}},
    // A length beyond the text: the terminator ends the search and the run, and
    // nothing behind it is read.
    UnsignedCase{"  \0"s
                 "77",
                 5,
                 {0, false}},
    UnsignedCase{"12\0"s
                 "34",
                 5,
                 {12, false}},
    UnsignedCase{"12\0"s
                 "34",
                 TextItself,
                 {12, false}}};

INSTANTIATE_TEST_SUITE_P(Cases, ParseUnsignedTest, testing::ValuesIn(UnsignedCases));

// ----- ParseSigned -----------------------------------------------------------------

constexpr const char* Invalid = " <invalid integer>";
constexpr const char* Overflow = " <32-bit integer overflow>";
constexpr const char* Overflow64 = " <64-bit integer overflow>";

struct SignedCase {
  std::string bytes;
  std::uint32_t length;
  Result<std::int32_t> result;
  const char* message;  // the message line written, or nullptr for none

  friend void PrintTo(const SignedCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.bytes) << " length " << c.length;
  }
};

class ParseSignedTest : public ConsoleTest, public testing::WithParamInterface<SignedCase> {};

TEST_P(ParseSignedTest, GivesValueAndErrorAndWritesOneMessageLineOnBadInput) {
  const SignedCase& c = GetParam();
  const Result<std::int32_t> result = ParseSigned(c.bytes.c_str(), LengthFor(c.bytes, c.length));
  EXPECT_EQ(result.value, c.result.value);
  EXPECT_EQ(result.error, c.result.error);
  if (c.message == nullptr) {
    EXPECT_THAT(DescribedCalls(), IsEmpty());
  } else {
    // The line end writes the line, in one write.
    EXPECT_THAT(DescribedCalls(), ElementsAre(ConsoleWriteOf(std::string(c.message) + "\r\n")));
  }
}

const SignedCase SignedCases[] = {
    // Limits, and overflow by one on either side.
    SignedCase{"0", TextItself, {0, false}, nullptr},
    SignedCase{"-0", TextItself, {0, false}, nullptr},
    SignedCase{"+0", TextItself, {0, false}, nullptr},
    SignedCase{"2147483647", TextItself, {2147483647, false}, nullptr},
    SignedCase{"+2147483647", TextItself, {2147483647, false}, nullptr},
    SignedCase{"-2147483647", TextItself, {-2147483647, false}, nullptr},
    SignedCase{"-2147483648", TextItself, {-2147483647 - 1, false}, nullptr},
    SignedCase{"-02147483648", TextItself, {-2147483647 - 1, false}, nullptr},
    SignedCase{"2147483648", TextItself, {0, true}, Overflow},
    SignedCase{"+2147483648", TextItself, {0, true}, Overflow},
    SignedCase{"-2147483649", TextItself, {0, true}, Overflow},
    SignedCase{"-21474836480", TextItself, {0, true}, Overflow},
    SignedCase{"21474836470", TextItself, {0, true}, Overflow},
    SignedCase{"4294967296", TextItself, {0, true}, Overflow},
    SignedCase{"-99999999999999999999", TextItself, {0, true}, Overflow},
    SignedCase{"2147483648x", TextItself, {0, true}, Overflow},
    // A tenth of the largest magnitude followed by each kind of last digit, and a
    // magnitude just below the tenth followed by the largest digit.
    SignedCase{"-2147483640", TextItself, {-2147483640, false}, nullptr},
    SignedCase{"2147483649", TextItself, {0, true}, Overflow},
    SignedCase{"-2147483650", TextItself, {0, true}, Overflow},
    SignedCase{"-2147483639", TextItself, {-2147483639, false}, nullptr},
    SignedCase{"-214748363999", TextItself, {0, true}, Overflow},
    // Signs: one at most, with a digit right after it.
    SignedCase{"-5", TextItself, {-5, false}, nullptr},
    SignedCase{"+5", TextItself, {5, false}, nullptr},
    SignedCase{"-", TextItself, {0, true}, Invalid},
    SignedCase{"+", TextItself, {0, true}, Invalid},
    SignedCase{"- 5", TextItself, {0, true}, Invalid},
    SignedCase{"--5", TextItself, {0, true}, Invalid},
    SignedCase{"-+5", TextItself, {0, true}, Invalid},
    SignedCase{"+-5", TextItself, {0, true}, Invalid},
    SignedCase{"abc", TextItself, {0, true}, Invalid},
    SignedCase{"\n5", TextItself, {0, true}, Invalid},
    // Blanks, the tab among them, before the sign only.
    SignedCase{" -17", TextItself, {-17, false}, nullptr},
    SignedCase{"\t7", TextItself, {7, false}, nullptr},
    SignedCase{" \t-3 ", TextItself, {-3, false}, nullptr},
    // After the run, anything.
    SignedCase{"12x34", TextItself, {12, false}, nullptr},
    SignedCase{"-12-34", TextItself, {-12, false}, nullptr},
    // Nothing typed is no error.
    SignedCase{"", 0, {0, false}, nullptr}, SignedCase{"", TextItself, {0, false}, nullptr},
    SignedCase{"   ", TextItself, {0, false}, nullptr},
    SignedCase{" \t ", TextItself, {0, false}, nullptr}, SignedCase{"abc", 0, {0, false}, nullptr},
    // The length bounds the search for a non-blank, not the sign and digits.
    SignedCase{"-5", 1, {-5, false}, nullptr}, SignedCase{"  5", 2, {0, false}, nullptr},
    SignedCase{"  5", 3, {5, false}, nullptr},
    SignedCase{"-2147483648", 1, {-2147483647 - 1, false}, nullptr},
    SignedCase{"-2147483649", 1, {0, true}, Overflow},
    // A length beyond the text: the terminator ends everything, and nothing behind
    // it is read.
    SignedCase{"-\0"s
               "5",
               3,
               {0, true},
               Invalid},
    SignedCase{"  \0"s
               "5",
               4,
               {0, true},
               Invalid},
    SignedCase{"21\0"s
               "47483648",
               11,
               {21, false},
               nullptr}};

INSTANTIATE_TEST_SUITE_P(Cases, ParseSignedTest, testing::ValuesIn(SignedCases));

// ----- ParseUnsigned64 and ParseSigned64 ---------------------------------------------

// The 64-bit parsers take the same texts by the same rules: every case of the 32-bit
// parsers gives the same value, error and message in 64 bits, but for a value out of the
// range of 32 bits, which is a value beyond it here or, with its own message, still out of
// range.
TEST_F(ConsoleTest, The64BitParsersTakeTheTextsOfThe32BitOnes) {
  for (const UnsignedCase& c : UnsignedCases) {
    SCOPED_TRACE(testing::PrintToString(c));
    const Result<std::uint64_t> wide =
        ParseUnsigned64(c.bytes.c_str(), LengthFor(c.bytes, c.length));
    if (wide.error || wide.value <= 0xFFFFFFFFu) {
      EXPECT_EQ(wide, (Result<std::uint64_t>{c.result.value, c.result.error}));
    } else {
      EXPECT_TRUE(c.result.error);  // out of range in 32 bits
    }
  }
  for (const SignedCase& c : SignedCases) {
    SCOPED_TRACE(testing::PrintToString(c));
    platform::simulated::Reset();
    const Result<std::int64_t> wide = ParseSigned64(c.bytes.c_str(), LengthFor(c.bytes, c.length));
    const std::string& message = ConsoleOutputOnceWrittenOut();
    if (c.message == Overflow) {
      EXPECT_TRUE(wide.error ? message == std::string(Overflow64) + "\r\n"
                             : wide.value < INT32_MIN || wide.value > INT32_MAX)
          << wide.value << " " << message;
    } else {
      EXPECT_EQ(wide, (Result<std::int64_t>{c.result.value, c.result.error}));
      EXPECT_EQ(message, c.message == nullptr ? "" : std::string(c.message) + "\r\n");
    }
  }
}

struct Unsigned64Case {
  std::string bytes;
  Result<std::uint64_t> result;

  friend void PrintTo(const Unsigned64Case& c, std::ostream* out) {
    *out << testing::PrintToString(c.bytes);
  }
};

class ParseUnsigned64Test : public ConsoleTest,
                            public testing::WithParamInterface<Unsigned64Case> {};

TEST_P(ParseUnsigned64Test, GivesValueAndErrorAndWritesNothing) {
  const Unsigned64Case& c = GetParam();
  EXPECT_EQ(ParseUnsigned64(c.bytes.c_str(), TextLength(c.bytes.c_str())), c.result);
  EXPECT_THAT(platform::simulated::Calls(), IsEmpty());
}

// The limits of 64 bits, and overflow by one at the last digit and at the
// multiplication; values that 32 bits cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseUnsigned64Test,
    testing::Values(Unsigned64Case{"18446744073709551615", {UINT64_MAX, false}},
                    Unsigned64Case{"18446744073709551616", {0, true}},
                    Unsigned64Case{"18446744073709551620", {0, true}},
                    Unsigned64Case{"184467440737095516150", {0, true}},
                    Unsigned64Case{"99999999999999999999", {0, true}},
                    Unsigned64Case{"00018446744073709551615", {UINT64_MAX, false}},
                    // A tenth of the limit followed by each kind of last digit, and a value
                    // just below the tenth followed by the largest.
                    Unsigned64Case{"1844674407370955161", {1844674407370955161u, false}},
                    Unsigned64Case{"18446744073709551610", {18446744073709551610u, false}},
                    Unsigned64Case{"18446744073709551609", {18446744073709551609u, false}},
                    Unsigned64Case{"184467440737095516099", {0, true}},
                    Unsigned64Case{"4294967296", {4294967296u, false}},
                    Unsigned64Case{"  42949672950x", {42949672950u, false}},
                    Unsigned64Case{"-18446744073709551615", {0, false}},
                    Unsigned64Case{"1" + std::string(100, '0'), {0, true}},
                    Unsigned64Case{std::string(100, '0') + "18446744073709551615",
                                   {UINT64_MAX, false}}));

struct Signed64Case {
  std::string bytes;
  Result<std::int64_t> result;
  const char* message;

  friend void PrintTo(const Signed64Case& c, std::ostream* out) {
    *out << testing::PrintToString(c.bytes);
  }
};

class ParseSigned64Test : public ConsoleTest, public testing::WithParamInterface<Signed64Case> {};

TEST_P(ParseSigned64Test, GivesValueAndErrorAndWritesOneMessageLineOnBadInput) {
  const Signed64Case& c = GetParam();
  EXPECT_EQ(ParseSigned64(c.bytes.c_str(), TextLength(c.bytes.c_str())), c.result);
  if (c.message == nullptr) {
    EXPECT_THAT(DescribedCalls(), IsEmpty());
  } else {
    EXPECT_THAT(DescribedCalls(), ElementsAre(ConsoleWriteOf(std::string(c.message) + "\r\n")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSigned64Test,
    testing::Values(
        Signed64Case{"9223372036854775807", {INT64_MAX, false}, nullptr},
        Signed64Case{"+9223372036854775807", {INT64_MAX, false}, nullptr},
        Signed64Case{"-9223372036854775807", {-INT64_MAX, false}, nullptr},
        Signed64Case{"-9223372036854775808", {INT64_MIN, false}, nullptr},
        Signed64Case{"-09223372036854775808", {INT64_MIN, false}, nullptr},
        Signed64Case{"9223372036854775808", {0, true}, Overflow64},
        Signed64Case{"+9223372036854775808", {0, true}, Overflow64},
        Signed64Case{"-9223372036854775809", {0, true}, Overflow64},
        Signed64Case{"-92233720368547758080", {0, true}, Overflow64},
        Signed64Case{"18446744073709551615", {0, true}, Overflow64},
        Signed64Case{"-99999999999999999999", {0, true}, Overflow64},
        Signed64Case{"9223372036854775808x", {0, true}, Overflow64},
        // A tenth of the largest magnitude followed by each kind of last digit, and a
        // magnitude just below the tenth followed by the largest digit.
        Signed64Case{"-9223372036854775800", {-9223372036854775807 + 7, false}, nullptr},
        Signed64Case{"9223372036854775809", {0, true}, Overflow64},
        Signed64Case{"-9223372036854775810", {0, true}, Overflow64},
        Signed64Case{"-9223372036854775799", {-9223372036854775807 + 8, false}, nullptr},
        Signed64Case{"-922337203685477579999", {0, true}, Overflow64},
        // What overflows 32 bits is in range here, and the 32-bit limits are values.
        Signed64Case{"2147483648", {2147483648, false}, nullptr},
        Signed64Case{"-2147483649", {-2147483649, false}, nullptr},
        Signed64Case{"4294967296", {4294967296, false}, nullptr},
        // The same bad input as in 32 bits, with the same message.
        Signed64Case{"--5", {0, true}, Invalid}, Signed64Case{"- 9", {0, true}, Invalid},
        Signed64Case{"x9223372036854775807", {0, true}, Invalid},
        Signed64Case{"", {0, false}, nullptr}, Signed64Case{" \t ", {0, false}, nullptr}));

// ----- Any byte, any length ----------------------------------------------------------

// Every byte that is neither a digit, a blank nor a sign starts no number, and ends
// a run; bytes from 128 up included.
TEST_F(ConsoleTest, EveryOtherByteStartsNoNumberAndEndsARun) {
  for (std::uint32_t byte = 1; byte < 256; ++byte) {
    const char character = static_cast<char>(byte);
    if (IsDecimalDigit(static_cast<std::uint8_t>(byte)) || byte == ' ' || byte == '\t' ||
        byte == '-' || byte == '+') {
      continue;
    }
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    const std::string leading = std::string(1, character) + "5";
    EXPECT_EQ(ParseUnsigned(leading.c_str(), 2), (Result<std::uint32_t>{0, false}));
    platform::simulated::Reset();
    EXPECT_EQ(ParseSigned(leading.c_str(), 2), (Result<std::int32_t>{0, true}));
    EXPECT_EQ(platform::simulated::ConsoleOutput(), " <invalid integer>\r\n");
    platform::simulated::Reset();
    const std::string inside = "12" + std::string(1, character) + "3";
    EXPECT_EQ(ParseUnsigned(inside.c_str(), 4), (Result<std::uint32_t>{12, false}));
    EXPECT_EQ(ParseSigned(inside.c_str(), 4), (Result<std::int32_t>{12, false}));
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
    EXPECT_EQ(ParseUnsigned64(leading.c_str(), 2), (Result<std::uint64_t>{0, false}));
    EXPECT_EQ(ParseSigned64(leading.c_str(), 2), (Result<std::int64_t>{0, true}));
    EXPECT_EQ(platform::simulated::ConsoleOutput(), " <invalid integer>\r\n");
    platform::simulated::Reset();
    EXPECT_EQ(ParseUnsigned64(inside.c_str(), 4), (Result<std::uint64_t>{12, false}));
    EXPECT_EQ(ParseSigned64(inside.c_str(), 4), (Result<std::int64_t>{12, false}));
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
  }
}

// Long texts: leading zeros and blanks of any number, and a run far too long, whose
// reading stops where the value has gone out of range.
TEST_F(ConsoleTest, LongTextsGiveTheirValueOrAnOverflow) {
  const std::string zeros(100000, '0');
  const std::string blanks(100000, ' ');
  const auto length = [](const std::string& text) {
    return static_cast<std::uint32_t>(text.size());
  };

  const std::string paddedMost = blanks + zeros + "4294967295";
  EXPECT_EQ(ParseUnsigned(paddedMost.c_str(), length(paddedMost)),
            (Result<std::uint32_t>{4294967295u, false}));
  const std::string paddedLeast = blanks + "-" + zeros + "2147483648";
  EXPECT_EQ(ParseSigned(paddedLeast.c_str(), length(paddedLeast)),
            (Result<std::int32_t>{-2147483647 - 1, false}));
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "");

  const std::string tooLong = "1" + zeros;
  EXPECT_EQ(ParseUnsigned(tooLong.c_str(), length(tooLong)), (Result<std::uint32_t>{0, true}));
  EXPECT_EQ(ParseSigned(tooLong.c_str(), length(tooLong)), (Result<std::int32_t>{0, true}));
  EXPECT_EQ(platform::simulated::ConsoleOutput(), " <32-bit integer overflow>\r\n");

  const std::string padded64 = blanks + "-" + zeros + "9223372036854775808";
  EXPECT_EQ(ParseSigned64(padded64.c_str(), length(padded64)),
            (Result<std::int64_t>{INT64_MIN, false}));
  platform::simulated::Reset();
  EXPECT_EQ(ParseUnsigned64(tooLong.c_str(), length(tooLong)), (Result<std::uint64_t>{0, true}));
  EXPECT_EQ(ParseSigned64(tooLong.c_str(), length(tooLong)), (Result<std::int64_t>{0, true}));
  EXPECT_EQ(platform::simulated::ConsoleOutput(), " <64-bit integer overflow>\r\n");

  // Blanks only, as long as the length says.
  EXPECT_EQ(ParseUnsigned(blanks.c_str(), length(blanks)), (Result<std::uint32_t>{0, true}));
  EXPECT_EQ(ParseSigned(blanks.c_str(), length(blanks)), (Result<std::int32_t>{0, false}));
}

// Neither parser changes the text it reads.
TEST_F(ConsoleTest, ParsersLeaveTheTextAsItWas) {
  for (const char* text :
       {" -2147483648 tail", "99999999999", "--5", "  ", "-9223372036854775809"}) {
    std::string bytes = text;
    const std::string before = bytes;
    ParseUnsigned(bytes.data(), TextLength(bytes.c_str()));
    ParseSigned(bytes.data(), TextLength(bytes.c_str()));
    ParseUnsigned64(bytes.data(), TextLength(bytes.c_str()));
    ParseSigned64(bytes.data(), TextLength(bytes.c_str()));
    EXPECT_EQ(bytes, before);
  }
}

// A message can be the first console output of a process: the console is set up for
// it first.
TEST(ParseSignedMessage, SetsUpTheConsoleWhenItIsTheFirstOutput) {
  InFreshProcess([] {
    EXPECT_EQ(ParseSigned("x", 1), (Result<std::int32_t>{0, true}));
    EXPECT_EQ(ConsoleState.initialised, 1);
    EXPECT_THAT(DescribedCalls(),
                ElementsAre("GetStdHandle(-10)", "GetStdHandle(-11)", "GetConsoleMode(output)",
                            "HasRuntimeOutput()", "SetUnhandledExceptionFilter()",
                            ConsoleWriteOf(" <invalid integer>\r\n")));
  });
}

}  // namespace
