// The 16 hexadecimal digits of a 64-bit value. A file of its own, with a table of its own,
// so that a program that writes 32-bit values alone (every listing) carries neither.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// The 16 digits, and a terminator that is never overwritten.
constinit char Hex64DigitBuffer[17]{};

// The two digits of every byte, from HexDigits, as they stand in a text: the first one
// first. Each byte's two are copied in one move, and no byte waits for another.
struct HexPairTexts {
  char digits[512];
};

constexpr HexPairTexts HexPairs = [] {
  HexPairTexts table{};
  for (int byte = 0; byte < 256; ++byte) {
    table.digits[2 * byte] = HexDigits[byte >> 4];
    table.digits[2 * byte + 1] = HexDigits[byte & 15];
  }
  return table;
}();

}  // namespace

void PutHex64(std::uint64_t value) {
  for (std::uint32_t byte = 0; byte < 8; ++byte) {
    const auto bits = static_cast<std::uint32_t>(value >> (56 - 8 * byte)) & 0xFFu;
    __builtin_memcpy(Hex64DigitBuffer + 2 * byte, HexPairs.digits + 2 * bits, 2);
  }
  PutBytes(Hex64DigitBuffer, 16);
}
