// Decimal output takes its digits two at a time (64-bit values in pieces of eight digits),
// hexadecimal output a byte's two digits at a time: every digit count, and every byte
// value at every place, gives the text that one digit at a time gives.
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

std::string HexOf(std::uint64_t value, int digitCount) {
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

// For every digit count from 1 to 20, as above for 64 bits.
std::vector<std::uint64_t> Values64OfEveryDigitCount() {
  std::vector<std::uint64_t> values;
  std::uint64_t smallest = 1;
  for (int digits = 1; digits <= 20; ++digits) {
    const std::uint64_t largest = digits == 20 ? UINT64_MAX : smallest * 10 - 1;
    values.push_back(smallest == 1 ? 0 : smallest);
    values.push_back(smallest);
    values.push_back(largest);
    values.push_back(12345678901234567890u % (largest + (digits == 20 ? 0 : 1)));
    smallest *= 10;
  }
  return values;
}

TEST_F(ConsoleTest, PutUnsigned64WritesEveryDigitCount) {
  for (const std::uint64_t value : Values64OfEveryDigitCount()) {
    platform::simulated::ForgetCalls();
    PutUnsigned64(value);
    EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf(DecimalOf(value))));
  }
}

TEST_F(ConsoleTest, PutSigned64WritesEveryDigitCountWithEitherSign) {
  for (const std::uint64_t magnitude : Values64OfEveryDigitCount()) {
    if (magnitude > 0x8000000000000000u) {
      continue;
    }
    const std::string digits = DecimalOf(magnitude);
    if (magnitude < 0x8000000000000000u) {
      platform::simulated::ForgetCalls();
      PutSigned64(static_cast<std::int64_t>(magnitude));
      EXPECT_THAT(CallsOnceWrittenOut(), ElementsAre(ConsoleWriteOf("+" + digits)));
    }
    platform::simulated::ForgetCalls();
    PutSigned64(static_cast<std::int64_t>(0u - magnitude));
    EXPECT_THAT(CallsOnceWrittenOut(),
                ElementsAre(ConsoleWriteOf((magnitude == 0 ? "+" : "-") + digits)));
  }
}

// Every pair of digits at every place of a 19-digit value, in each of its pieces of
// eight digits and in what is left of it.
TEST_F(ConsoleTest, PutUnsigned64WritesEveryPairAtEveryPlace) {
  const std::string base = "9876543210123456789";
  std::string expected;
  for (std::size_t place = 1; place + 1 < base.size(); place += 2) {
    for (int pair = 0; pair < 100; ++pair) {
      std::string digits = base;
      digits[place] = static_cast<char>('0' + pair / 10);
      digits[place + 1] = static_cast<char>('0' + pair % 10);
      PutUnsigned64(std::stoull(digits));
      expected += digits;
    }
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

TEST_F(ConsoleTest, PutHex64WritesEveryByteAtEveryPlace) {
  std::string expected;
  for (std::uint32_t place = 0; place < 8; ++place) {
    for (std::uint64_t byte = 0; byte < 256; ++byte) {
      const std::uint64_t value =
          (0x5A3C96E1F00D7B24u & ~(std::uint64_t{0xFF} << 8 * place)) | byte << 8 * place;
      PutHex64(value);
      expected += HexOf(value, 16);
    }
  }
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), expected);
}

}  // namespace
