// Decimal text of 64-bit values, built right to left in static buffers of their own. A
// file apart from the 32-bit routines: on a 32-bit build its division is a routine of the
// compiler's, which a program that writes only 32-bit values (shown-value) does not take.
#include "library/internal.hpp"
#include "library/library.hpp"
#include "library/output/decimal_digits.hpp"

namespace {

constexpr std::uint32_t MostDigits = 20;  // 18446744073709551615

// Digits end just before the terminator, which is never overwritten.
constinit char UnsignedDigits[MostDigits + 1]{};
// One place more, for the sign.
constinit char SignedDigits[MostDigits + 2]{};

// The value is cut into pieces of eight digits from the right while it has more than 32
// bits: each piece is placed in 32-bit arithmetic, four pairs of digits, and so is what is
// left of the value at the end, which has 32 bits, as PutUnsigned places a value. The cut
// is one division of 64 bits, by a constant, at most twice a value; every other division
// has 32 bits, one instruction (or a multiplication) on every processor.
constexpr std::uint32_t PieceSize = 100000000;  // 10^8, the eight digits of a piece

constexpr DigitPairTable DigitPairs = MakeDigitPairs();

// The eight digits of a piece, zeros in front, ending just before end: the two halves of
// four digits each are cut into pairs side by side, so that neither waits for the other.
void PlacePiece(std::uint32_t piece, char* end) {
  const std::uint32_t high = piece / 10000;
  const std::uint32_t low = piece % 10000;
  PlacePair(DigitPairs, high / 100, end - 8);
  PlacePair(DigitPairs, high % 100, end - 6);
  PlacePair(DigitPairs, low / 100, end - 4);
  PlacePair(DigitPairs, low % 100, end - 2);
}

// Kept inline in both routines, as PlaceDigits is in the 32-bit ones.
[[gnu::always_inline]] inline char* PlaceDigits64(std::uint64_t value, char* end) {
  while (value > 0xFFFFFFFFu) {
    const std::uint64_t rest = value / PieceSize;
    PlacePiece(static_cast<std::uint32_t>(value - rest * PieceSize), end);
    end -= 8;
    value = rest;
  }
  return PlaceDigits(DigitPairs, static_cast<std::uint32_t>(value), end);
}

}  // namespace

void PutUnsigned64(std::uint64_t value) {
  char* const end = UnsignedDigits + MostDigits;
  const char* first = PlaceDigits64(value, end);
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}

void PutSigned64(std::int64_t value) {
  const bool negative = value < 0;
  // The negation is taken on the unsigned value, so -9223372036854775808 has its magnitude.
  const std::uint64_t magnitude =
      negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* const end = SignedDigits + MostDigits + 1;
  char* first = PlaceDigits64(magnitude, end);
  *--first = negative ? '-' : '+';
  PutBytes(first, static_cast<std::uint32_t>(end - first));
}
