// Decimal output takes its digits two at a time, hexadecimal output a byte's two digits
// at a time: every digit count, and every byte value at every place, gives the text that
// one digit at a time gives.
#include <string>
#include <vector>

#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

std::string DecimalOf(std::uint64_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::string HexOf(std::uint32_t value, int digitCount) {
  std::string digits;
  for (int place = 0; place < digitCount; ++place) {
    digits.insert(digits.begin(), "0123456789ABCDEF"[value & 15]);
    value >>= 4;
  }
  return digits;
}

// For every digit count from 1 to 10: the smallest value of that count, the largest, and
// one in between with every digit different.
std::vector<std::uint32_t> ValuesOfEveryDigitCount() {
  std::vector<std::uint32_t> values;
  std::uint64_t smallest = 1;
  for (int digits = 1; digits <= 10; ++digits) {
    const std::uint64_t largest = smallest * 10 - 1 > 0xFFFFFFFFu ? 0xFFFFFFFFu : smallest * 10 - 1;
    values.push_back(static_cast<std::uint32_t>(smallest == 1 ? 0 : smallest));
    values.push_back(static_cast<std::uint32_t>(smallest));
    values.push_back(static_cast<std::uint32_t>(largest));
    values.push_back(static_cast<std::uint32_t>(1234567890 % (largest + 1)));
    smallest *= 10;
  }
  return values;
}

TEST_F(ConsoleTest, PutUnsignedWritesEveryDigitCount) {
  for (const std::uint32_t value : ValuesOfEveryDigitCount()) {
    platform::simulated::ForgetCalls();
    PutUnsigned(value);
    EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(DecimalOf(value))));
  }
}

TEST_F(ConsoleTest, PutSignedWritesEveryDigitCountWithEitherSign) {
  for (const std::uint32_t magnitude : ValuesOfEveryDigitCount()) {
    if (magnitude > 0x80000000u) {
      continue;
    }
    const std::string digits = DecimalOf(magnitude);
    if (magnitude < 0x80000000u) {
      platform::simulated::ForgetCalls();
      PutSigned(static_cast<std::int32_t>(magnitude));
      EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf("+" + digits)));
    }
    platform::simulated::ForgetCalls();
    PutSigned(static_cast<std::int32_t>(0u - magnitude));
    EXPECT_THAT(CallsOnceWrittenOut(),
                ElementsAre(ConsoleWriteOf((magnitude == 0 ? "+" : "-") + digits)));
  }
}

// Every pair of digits: the values 0 to 9999 cover each pair in both places of a value.
TEST_F(ConsoleTest, PutUnsignedWritesEveryPairOfDigits) {
  std::string expected;
  for (std::uint32_t value = 0; value < 10000; ++value) {
    PutUnsigned(value);
    expected += DecimalOf(value);
  }
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), expected);
}

// Every byte value in every byte of the value, at each size.
TEST_F(ConsoleTest, PutHexSizedWritesEveryByteAtEveryPlace) {
  std::string expected;
  for (const std::uint32_t size : {1u, 2u, 4u}) {
    for (std::uint32_t place = 0; place < size; ++place) {
      for (std::uint32_t byte = 0; byte < 256; ++byte) {
        // The other bytes hold a pattern of their own, so that a byte landing in the
        // wrong place shows.
        const std::uint32_t value = (0x5A3C96E1u & ~(0xFFu << 8 * place)) | byte << 8 * place;
        PutHexSized(value, size);
        expected += HexOf(value, static_cast<int>(2 * size));
      }
    }
  }
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), expected);
}

}  // namespace
