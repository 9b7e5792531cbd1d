// Fixed-width uppercase hexadecimal text.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// Up to eight digits and a terminator, written afresh at 2 x size on every call.
constinit char HexDigitBuffer[9]{};

}  // namespace

void PutHexByte(std::uint8_t byte) {
  ScratchBuffer[0] = DigitChar(byte >> 4);
  ScratchBuffer[1] = DigitChar(byte & 15u);
  ScratchBuffer[2] = 0;
  PutBytes(ScratchBuffer, 2);
}

void PutHex(std::uint32_t value) {
  PutHexSized(value, 4);
}

void PutHexSized(std::uint32_t value, std::uint32_t size) {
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
  for (std::uint32_t place = digitCount; place-- > 0;) {
    HexDigitBuffer[place] = DigitChar(value & 15u);
    value >>= 4;
  }
  PutBytes(HexDigitBuffer, digitCount);
}
