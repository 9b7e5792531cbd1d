// Decimal number text, built right to left in static buffers.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t MostDigits = 10;  // 4294967295

// Digits end just before the terminator, which is never overwritten.
constinit char UnsignedDigits[MostDigits + 1]{};
// One place more, for the sign.
constinit char SignedDigits[MostDigits + 2]{};

// "00", "01", ... "99": the two digits of n at 2n and 2n + 1. Taking the digits two at
// a time halves the divisions, each of which waits for the one before.
struct DigitPairTable {
  char digits[200];
};

constexpr DigitPairTable DigitPairs = [] {
  DigitPairTable table{};
  for (int n = 0; n < 100; ++n) {
    table.digits[2 * n] = static_cast<char>('0' + n / 10);
    table.digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return table;
}();

// Both digits in one move (a copy of two bytes, which the compiler makes one load and one
// store, never a call).
void PlacePair(std::uint32_t pair, char* place) {
  __builtin_memcpy(place, DigitPairs.digits + 2 * pair, 2);
}

// Writes the decimal digits of value so that the last one lands just before end;
// returns the place of the first.
char* PlaceDigits(std::uint32_t value, char* end) {
  char* first = end;
  while (value >= 100) {
    first -= 2;
    PlacePair(value % 100, first);
    value /= 100;
  }
  if (value >= 10) {
    first -= 2;
    PlacePair(value, first);
  } else {
    *--first = static_cast<char>('0' + value);
  }
  return first;
}

}  // namespace

void PutUnsigned(std::uint32_t value) {
  char* const end = UnsignedDigits + MostDigits;
  const char* first = PlaceDigits(value, end);
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}

void PutSigned(std::int32_t value) {
  const bool negative = value < 0;
  // The negation is taken on the unsigned value, so -2147483648 has its magnitude.
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* const end = SignedDigits + MostDigits + 1;
  char* first = PlaceDigits(magnitude, end);
  *--first = negative ? '-' : '+';
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}
