// Decimal number text, built right to left in static buffers.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t MostDigits = 10;    // 4294967295
constexpr std::uint32_t MostDigits64 = 20;  // 18446744073709551615

// Digits end just before the terminator, which is never overwritten.
constinit char UnsignedDigits[MostDigits + 1]{};
// One place more, for the sign.
constinit char SignedDigits[MostDigits + 2]{};
// The same for the 64-bit values.
constinit char Unsigned64Digits[MostDigits64 + 1]{};
constinit char Signed64Digits[MostDigits64 + 2]{};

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

// A 64-bit value is cut into pieces of eight digits from the right while it has more than
// 32 bits: each piece is placed in 32-bit arithmetic, four pairs of digits, and so is
// what is left of the value at the end, which has 32 bits. The cut is one division of
// 64 bits, by a constant, at most twice a value; a 32-bit processor makes it in a
// routine of the compiler's, and every other division in one instruction.
constexpr std::uint32_t PieceSize = 100000000;  // 10^8, the eight digits of a piece

// The eight digits of a piece, zeros in front, ending just before end: the two halves of
// four digits each are cut into pairs side by side, so that neither waits for the other.
void PlacePiece(std::uint32_t piece, char* end) {
  const std::uint32_t high = piece / 10000;
  const std::uint32_t low = piece % 10000;
  PlacePair(high / 100, end - 8);
  PlacePair(high % 100, end - 6);
  PlacePair(low / 100, end - 4);
  PlacePair(low % 100, end - 2);
}

char* PlaceDigits64(std::uint64_t value, char* end) {
  while (value > 0xFFFFFFFFu) {
    const std::uint64_t rest = value / PieceSize;
    PlacePiece(static_cast<std::uint32_t>(value - rest * PieceSize), end);
    end -= 8;
    value = rest;
  }
  return PlaceDigits(static_cast<std::uint32_t>(value), end);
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

void PutUnsigned64(std::uint64_t value) {
  char* const end = Unsigned64Digits + MostDigits64;
  const char* first = PlaceDigits64(value, end);
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}

void PutSigned64(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* const end = Signed64Digits + MostDigits64 + 1;
  char* first = PlaceDigits64(magnitude, end);
  *--first = negative ? '-' : '+';
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}
