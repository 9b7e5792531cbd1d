// How the decimal output routines of both widths place their digits: right to left, two
// at a time, from a table of digit pairs that each file holds (decimal_output.cpp,
// decimal_output_64.cpp), so that a program that writes only 32-bit values (shown-value)
// keeps its image as it has always been.
#pragma once

#include <cstdint>

namespace cotter {

// "00", "01", ... "99": the two digits of n at 2n and 2n + 1. Taking the digits two at
// a time halves the divisions, each of which waits for the one before.
struct DigitPairTable {
  char digits[200];
};

constexpr DigitPairTable MakeDigitPairs() {
  DigitPairTable table{};
  for (int n = 0; n < 100; ++n) {
    table.digits[2 * n] = static_cast<char>('0' + n / 10);
    table.digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return table;
}

// Both digits in one move (a copy of two bytes, which the compiler makes one load and one
// store, never a call).
inline void PlacePair(const DigitPairTable& pairs, std::uint32_t pair, char* place) {
  __builtin_memcpy(place, pairs.digits + 2 * pair, 2);
}

// Writes the decimal digits of value so that the last one lands just before end;
// returns the place of the first.
inline char* PlaceDigits(const DigitPairTable& pairs, std::uint32_t value, char* end) {
  char* first = end;
  while (value >= 100) {
    first -= 2;
    PlacePair(pairs, value % 100, first);
    value /= 100;
  }
  if (value >= 10) {
    first -= 2;
    PlacePair(pairs, value, first);
  } else {
    *--first = static_cast<char>('0' + value);
  }
  return first;
}

}  // namespace cotter
