// Fixed-width uppercase hexadecimal text.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// Up to eight digits and a terminator, written afresh at 2 x size on every call.
constinit char HexDigitBuffer[9]{};

// The two digits of every byte, from HexDigits: the first in the high half of the
// entry, the second in the low half.
struct HexPairTable {
  std::uint16_t pairs[256];
};

constexpr HexPairTable HexPairs = [] {
  HexPairTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    table.pairs[byte] =
        static_cast<std::uint16_t>(HexDigits[byte >> 4] << 8 | HexDigits[byte & 15]);
  }
  return table;
}();

// The eight digits of value, one look-up per byte, in a word whose highest byte holds
// the first digit.
std::uint64_t DigitWord(std::uint32_t value) {
  std::uint64_t digits = 0;
  for (int byte = 3; byte >= 0; --byte) {
    digits = digits << 16 | HexPairs.pairs[value >> 8 * byte & 0xFFu];
  }
  return digits;
}

// Kept inline in both routines, so that PutHex makes its eight digits without a loop.
[[gnu::always_inline]] inline void PutHexDigits(std::uint32_t value, std::uint32_t size) {
  if (size == 1) {
    value &= 0xFFu;
  } else if (size == 2) {
    value &= 0xFFFFu;
  } else {
    size = 4;
  }
  const std::uint32_t digitCount = 2 * size;
  HexDigitBuffer[digitCount] = 0;
  // Every place gets a digit, so the places above the value's own digits hold '0'.
  const std::uint64_t digits = DigitWord(value);
  for (std::uint32_t place = 0; place < digitCount; ++place) {
    HexDigitBuffer[digitCount - 1 - place] = static_cast<char>(digits >> 8 * place);
  }
  PutBytes(HexDigitBuffer, digitCount);
}

}  // namespace

void cotter::PutHexByte(std::uint8_t byte) {
  ScratchBuffer[0] = DigitChar(byte >> 4);
  ScratchBuffer[1] = DigitChar(byte & 15u);
  ScratchBuffer[2] = 0;
  PutBytes(ScratchBuffer, 2);
}

void PutHex(std::uint32_t value) {
  PutHexDigits(value, 4);
}

void PutHexSized(std::uint32_t value, std::uint32_t size) {
  PutHexDigits(value, size);
}
