// Decimal number text, built right to left in static buffers.
#include "library/internal.hpp"
#include "library/library.hpp"
#include "library/output/decimal_digits.hpp"

namespace {

constexpr std::uint32_t MostDigits = 10;  // 4294967295

// Digits end just before the terminator, which is never overwritten.
constinit char UnsignedDigits[MostDigits + 1]{};
// One place more, for the sign.
constinit char SignedDigits[MostDigits + 2]{};

constexpr DigitPairTable DigitPairs = MakeDigitPairs();

}  // namespace

void PutUnsigned(std::uint32_t value) {
  char* const end = UnsignedDigits + MostDigits;
  const char* first = PlaceDigits(DigitPairs, value, end);
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}

void PutSigned(std::int32_t value) {
  const bool negative = value < 0;
  // The negation is taken on the unsigned value, so -2147483648 has its magnitude.
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* const end = SignedDigits + MostDigits + 1;
  char* first = PlaceDigits(DigitPairs, magnitude, end);
  *--first = negative ? '-' : '+';
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}
