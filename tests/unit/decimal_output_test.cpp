/*
 * Checks the decimal text that the four number writers send to the console, for 32 and 64 bits,
 * signed and unsigned. The writers' output is held back, so each test first puts its numbers and
 * then flushes before it compares. The fixture has already flushed and cleared the record, which
 * leaves the number's own write as the only call to be seen. The signed writers put a sign before
 * every value, a plus before zero too, while the unsigned ones write digits alone. The last two
 * tests put several numbers in a row to show that none disturbs the next.
 */
#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

struct SignedCase {
  std::int32_t value;
  const char* text;
};

class PutSignedTest : public ConsoleTest, public testing::WithParamInterface<SignedCase> {};

TEST_P(PutSignedTest, WritesSignAndDigits) {
  PutSigned(GetParam().value);
  // The single element demands that sign and digits leave in one write. The expected call also
  // carries the length, 3 for "-42".
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// The lowest value is spelt as a subtraction because 2147483648 does not fit in a 32-bit int
// before the minus applies. Its magnitude has no positive counterpart in the type either, so a
// plain negation would overflow.
INSTANTIATE_TEST_SUITE_P(Values, PutSignedTest,
                         testing::Values(SignedCase{42, "+42"}, SignedCase{0, "+0"},
                                         SignedCase{-42, "-42"}, SignedCase{-1, "-1"},
                                         SignedCase{2147483647, "+2147483647"},
                                         SignedCase{-2147483647 - 1, "-2147483648"},
                                         SignedCase{1000000000, "+1000000000"}));

struct UnsignedCase {
  std::uint32_t value;
  const char* text;
};

class PutUnsignedTest : public ConsoleTest, public testing::WithParamInterface<UnsignedCase> {};

TEST_P(PutUnsignedTest, WritesDigits) {
  PutUnsigned(GetParam().value);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// The two largest values have the top bit set; taken as signed they would come out as -1 and
// -2147483648.
INSTANTIATE_TEST_SUITE_P(Values, PutUnsignedTest,
                         testing::Values(UnsignedCase{0, "0"}, UnsignedCase{7, "7"},
                                         UnsignedCase{10, "10"},
                                         UnsignedCase{4294967295u, "4294967295"},
                                         UnsignedCase{2147483648u, "2147483648"}));

struct Signed64Case {
  std::int64_t value;
  const char* text;
};

class PutSigned64Test : public ConsoleTest, public testing::WithParamInterface<Signed64Case> {};

TEST_P(PutSigned64Test, WritesSignAndDigits) {
  PutSigned64(GetParam().value);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// A writer that kept only the low 32 bits would turn 4294967296 into +0 and -4294967295 into +1.
INSTANTIATE_TEST_SUITE_P(
    Values, PutSigned64Test,
    testing::Values(Signed64Case{0, "+0"}, Signed64Case{1, "+1"}, Signed64Case{-1, "-1"},
                    Signed64Case{-42, "-42"}, Signed64Case{INT64_MAX, "+9223372036854775807"},
                    Signed64Case{INT64_MIN, "-9223372036854775808"},
                    Signed64Case{INT64_MIN + 1, "-9223372036854775807"},
                    // Beyond 32 bits on either side, and at the limits of 32 bits.
                    Signed64Case{-2147483649, "-2147483649"},
                    Signed64Case{4294967296, "+4294967296"},
                    Signed64Case{-4294967295, "-4294967295"},
                    Signed64Case{-1000000000000000000, "-1000000000000000000"}));

struct Unsigned64Case {
  std::uint64_t value;
  const char* text;
};

class PutUnsigned64Test : public ConsoleTest, public testing::WithParamInterface<Unsigned64Case> {};

TEST_P(PutUnsigned64Test, WritesDigits) {
  PutUnsigned64(GetParam().value);
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

// Every piece but the leading one needs its zeros: 12000000000000000034 splits into 1200, 00000000
// and 00000034, and without padding it would read 1200034.
INSTANTIATE_TEST_SUITE_P(
    Values, PutUnsigned64Test,
    testing::Values(Unsigned64Case{0, "0"}, Unsigned64Case{1, "1"},
                    Unsigned64Case{UINT64_MAX, "18446744073709551615"},
                    Unsigned64Case{0xFFFFFFFFu, "4294967295"},
                    Unsigned64Case{0x100000000u, "4294967296"},
                    // Zeros inside the pieces of eight digits, and whole pieces of zeros.
                    Unsigned64Case{10000000000000000000u, "10000000000000000000"},
                    Unsigned64Case{4294967296000000001u, "4294967296000000001"},
                    Unsigned64Case{12000000000000000034u, "12000000000000000034"},
                    Unsigned64Case{100000000000u, "100000000000"}));

// The digit buffers are reused: a short number after a long one shows no leftovers.
TEST_F(ConsoleTest, ShortNumberAfterLongOneStandsAlone) {
  // Nothing is flushed between the calls, so the text already held must also survive the next
  // number. The results run together without separators: 4294967295, 5, -2147483648, +3.
  PutUnsigned(4294967295u);
  PutUnsigned(5);
  PutSigned(-2147483647 - 1);
  PutSigned(3);
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "42949672955-2147483648+3");
}

TEST_F(ConsoleTest, Short64BitNumberAfterLongOneStandsAlone) {
  PutUnsigned64(UINT64_MAX);
  PutUnsigned64(5);
  PutSigned64(INT64_MIN);
  PutSigned64(3);
  // A 32-bit number after the 64-bit ones checks that the wider digits leave no trace in the
  // narrower writer's output.
  PutUnsigned(7);
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "184467440737095516155-9223372036854775808+37");
}

}  // namespace
