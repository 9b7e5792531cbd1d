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
  EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(GetParam().text)));
}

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

INSTANTIATE_TEST_SUITE_P(Values, PutUnsignedTest,
                         testing::Values(UnsignedCase{0, "0"}, UnsignedCase{7, "7"},
                                         UnsignedCase{10, "10"},
                                         UnsignedCase{4294967295u, "4294967295"},
                                         UnsignedCase{2147483648u, "2147483648"}));

// The digit buffers are reused: a short number after a long one shows no leftovers.
TEST_F(ConsoleTest, ShortNumberAfterLongOneStandsAlone) {
  PutUnsigned(4294967295u);
  PutUnsigned(5);
  PutSigned(-2147483647 - 1);
  PutSigned(3);
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), "42949672955-2147483648+3");
}

}  // namespace
